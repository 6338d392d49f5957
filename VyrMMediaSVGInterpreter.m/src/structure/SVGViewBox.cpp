/*
 * Turns a "preserveAspectRatio" text into an alignment and a meet-or-slice choice, then works out
 * the scale and offset that place a viewBox in a viewport. The attribute reader hands its text to
 * the parser, which takes words off the front one at a time; the fit takes the parsed result. No
 * state is kept between calls.
 */
#include "structure/SVGViewBox.h"

#include <algorithm>
#include <string>

#include "core/VyrUnicodeString.h"

namespace {

struct AlignName {
  std::string_view name;
  SVGAspectRatio::Align x, y;
};
constexpr AlignName kAlignments[] = {
    {"xMinYMin", SVGAspectRatio::Align::Min, SVGAspectRatio::Align::Min},
    {"xMidYMin", SVGAspectRatio::Align::Mid, SVGAspectRatio::Align::Min},
    {"xMaxYMin", SVGAspectRatio::Align::Max, SVGAspectRatio::Align::Min},
    {"xMinYMid", SVGAspectRatio::Align::Min, SVGAspectRatio::Align::Mid},
    {"xMidYMid", SVGAspectRatio::Align::Mid, SVGAspectRatio::Align::Mid},
    {"xMaxYMid", SVGAspectRatio::Align::Max, SVGAspectRatio::Align::Mid},
    {"xMinYMax", SVGAspectRatio::Align::Min, SVGAspectRatio::Align::Max},
    {"xMidYMax", SVGAspectRatio::Align::Mid, SVGAspectRatio::Align::Max},
    {"xMaxYMax", SVGAspectRatio::Align::Max, SVGAspectRatio::Align::Max},
};

// The next word of the text, separated by white space.
std::string_view NextWord(std::string_view& ioText) {
  std::size_t start = ioText.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) {
    ioText = {};
    return {};
  }
  ioText.remove_prefix(start);
  // For the last word find_first_of gives npos, and substr then takes all that is left.
  std::string_view word = ioText.substr(0, ioText.find_first_of(" \t\r\n"));
  ioText.remove_prefix(word.size());
  return word;
}

// The part of the free space that an alignment puts before the box.
double Share(SVGAspectRatio::Align iAlign, double iFreeSpace) {
  switch (iAlign) {
    case SVGAspectRatio::Align::Min: return 0.0;
    case SVGAspectRatio::Align::Mid: return iFreeSpace / 2.0;
    case SVGAspectRatio::Align::Max: return iFreeSpace;
  }
  return 0.0;
}

}  // namespace

SVGAspectRatio SVGParseAspectRatio(std::string_view iText) {
  SVGAspectRatio aspect;
  std::string_view word = NextWord(iText);
  // "defer" only matters for images, which keep their own ratio.
  if (word == "defer") word = NextWord(iText);
  if (word == "none") {
    aspect.none = true;
  } else {
    const auto* row = std::ranges::find(kAlignments, word, &AlignName::name);
    // The match is exact in case, and an empty text also ends here with the default.
    if (row == std::end(kAlignments)) return {};
    aspect.x = row->x;
    aspect.y = row->y;
  }
  std::string_view mode = NextWord(iText);
  if (mode == "slice") aspect.slice = true;
  else if (!mode.empty() && mode != "meet") return {};
  if (!NextWord(iText).empty()) return {};
  return aspect;
}

SVGAspectRatio SVGReadAspectRatio(const VyrIDOMElement_var& ispXMLElement) {
  std::string_view text;
  if (!ispXMLElement || ispXMLElement->getAttributeView("preserveAspectRatio", text) < 0) return {};
  return SVGParseAspectRatio(text);
}

SVGViewBoxFit SVGFitViewBox(const SVGBox& iViewBox, double iViewportWidth, double iViewportHeight,
                            const SVGAspectRatio& iAspect) {
  SVGViewBoxFit fit;
  // Written as a negated "all positive" so that a NaN size also gives the identity fit.
  if (!(iViewBox.width > 0.0 && iViewBox.height > 0.0 && iViewportWidth > 0.0 && iViewportHeight > 0.0)) return fit;
  fit.scaleX = iViewportWidth / iViewBox.width;
  fit.scaleY = iViewportHeight / iViewBox.height;
  // The box now fills the viewport exactly on both axes, so the offsets stay 0 and slice has no
  // effect.
  if (iAspect.none) return fit;
  // A 100 x 50 box in a 200 x 200 viewport has scales 2 and 4. Meet takes 2, leaving 100 free in
  // height, so Mid gives offsetY 50. Slice takes 4, the free width is -200, and Mid gives offsetX
  // -100.
  double scale = iAspect.slice ? std::max(fit.scaleX, fit.scaleY) : std::min(fit.scaleX, fit.scaleY);
  fit.scaleX = fit.scaleY = scale;
  fit.offsetX = Share(iAspect.x, iViewportWidth - iViewBox.width * scale);
  fit.offsetY = Share(iAspect.y, iViewportHeight - iViewBox.height * scale);
  return fit;
}
