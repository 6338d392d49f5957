/*
 * Turns the position attributes of text elements into the placement of each character. The reader
 * splits every attribute into numbers and applies the turned axis there, so the layout holds final
 * values. Entering an element stacks its lists with the index of the next character, and a lookup
 * walks that stack from the innermost element outwards. Enter and Leave must pair up in nesting
 * order, and Advance must follow each character laid out, because later elements take their start
 * from the same counter.
 */
#include "text/SVGTextPositions.h"

#include <cmath>
#include <string_view>

#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"

namespace {

bool IsListSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// Converts the items of a list in order until one does not read.
template <typename Convert>
void ReadList(std::string_view iText, std::vector<double>& oValues, Convert iConvert) {
  std::size_t at = 0;
  while (true) {
    while (at < iText.size() && IsListSeparator(iText[at])) ++at;
    if (at == iText.size()) return;
    std::size_t end = at;
    while (end < iText.size() && !IsListSeparator(iText[end])) ++end;
    double value = 0.0;
    // Stopping here, rather than skipping the item, keeps later values from sliding onto earlier
    // characters: "1 2 q 4" gives 1 and 2.
    if (!iConvert(iText.substr(at, end - at), value)) return;
    oValues.push_back(value);
    at = end;
  }
}

std::string_view AttributeText(const VyrIDOMElement_var& ispXMLElement, const VyrDOMName& iName) {
  std::string_view text;
  if (!ispXMLElement || ispXMLElement->getAttributeView(iName, text) < 0) return {};
  return text;
}

}  // namespace

void SVGReadTextPositionLists(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                              SVGTextPositionLists& oLists) {
  const auto length = [&](int iVertical) {
    return [&iContext, iVertical](std::string_view iItem, double& oValue) {
      return SVGConvertDirectionalLength(iContext, iItem, iVertical, oValue) == 1;
    };
  };
  ReadList(AttributeText(ispXMLElement, "x"), oLists.x, length(0));
  ReadList(AttributeText(ispXMLElement, "y"), oLists.y, length(1));
  ReadList(AttributeText(ispXMLElement, "dx"), oLists.dx, length(0));
  ReadList(AttributeText(ispXMLElement, "dy"), oLists.dy, length(1));
  ReadList(AttributeText(ispXMLElement, "rotate"), oLists.rotate, [](std::string_view iItem, double& oValue) {
    return MMParsingTools::ParseNumber(iItem, oValue) && std::isfinite(oValue);
  });
  if (!iContext.clockwiseRef) return;
  // A turned axis mirrors every y against the viewport and reverses dy.
  for (double& y : oLists.y) y = iContext.viewportHeight - y;
  // In a viewport 100 high, a y of 30 has become 70, while a dy of 5 becomes -5.
  for (double& dy : oLists.dy) dy = -dy;
}

void SVGTextLayout::Enter(SVGTextPositionLists iLists) { _frames.push_back({std::move(iLists), _next}); }

void SVGTextLayout::Leave() {
  if (!_frames.empty()) _frames.pop_back();
}

SVGCharacterPlacement SVGTextLayout::At(std::size_t iCharacter) const {
  SVGCharacterPlacement placement;
  bool haveDx = false, haveDy = false, haveRotate = false;
  for (auto frame = _frames.rbegin(); frame != _frames.rend(); ++frame) {
    // For an index before the start, the unsigned subtraction below would wrap round.
    if (iCharacter < frame->start) continue;
    const std::size_t index = iCharacter - frame->start;
    const SVGTextPositionLists& lists = frame->lists;
    // With x "1 2 3" on a text and "9" on a span starting at character 1, character 1 gets 9 and
    // character 2 gets 3, since the outer index counts the span's characters too.
    if (!placement.x && index < lists.x.size()) placement.x = lists.x[index];
    if (!placement.y && index < lists.y.size()) placement.y = lists.y[index];
    // The flag, not the value, marks dx as found, so an inner 0 still hides an outer shift.
    if (!haveDx && index < lists.dx.size()) placement.dx = lists.dx[index], haveDx = true;
    if (!haveDy && index < lists.dy.size()) placement.dy = lists.dy[index], haveDy = true;
    if (!haveRotate && !lists.rotate.empty()) {
      placement.rotate = index < lists.rotate.size() ? lists.rotate[index] : lists.rotate.back();
      haveRotate = true;
    }
  }
  return placement;
}
