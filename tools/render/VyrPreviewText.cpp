#include "VyrPreviewText.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "VyrPreviewPaint.h"
#include "font/VyrFont.h"

namespace {

// Fonts larger than this on the model are not drawn: cairo's caches would
// make bitmaps of absurd sizes.
constexpr double kMaxFontSize = 1e5;

// The share of the string's advance that lies before the anchor, for the
// anchor groups start (31 to 34), middle (35 to 38) and end (39 to 42).
double AnchorShare(int iAnchor) {
  constexpr int kFirstAnchor = 31, kAnchorsPerGroup = 4, kGroups = 3;
  const int group = (iAnchor - kFirstAnchor) / kAnchorsPerGroup;
  if (iAnchor < kFirstAnchor || group >= kGroups) return 0.0;
  return group * 0.5;
}

// One cairo face per font file and face index, made on first use and kept
// for the process (never destroyed, like the fonts of the font service), so
// that every drawing of a font shares cairo's glyph caches.
cairo_font_face_t* FaceOfFile(const std::string& iPath, int iFaceIndex) {
  static std::mutex sLock;
  static auto* pFaces = new std::map<std::pair<std::string, int>, cairo_font_face_t*>();
  std::lock_guard<std::mutex> guard(sLock);
  auto [entry, isNew] = pFaces->try_emplace({iPath, iFaceIndex}, nullptr);
  if (isNew) {
    FcPattern* pPattern = FcPatternCreate();
    FcPatternAddString(pPattern, FC_FILE, reinterpret_cast<const FcChar8*>(iPath.c_str()));
    FcPatternAddInteger(pPattern, FC_INDEX, iFaceIndex);
    cairo_font_face_t* pFace = cairo_ft_font_face_create_for_pattern(pPattern);
    FcPatternDestroy(pPattern);
    if (cairo_font_face_status(pFace) == CAIRO_STATUS_SUCCESS) {
      entry->second = pFace;
    } else {
      cairo_font_face_destroy(pFace);
    }
  }
  return entry->second;
}

// The text's font, else the font service's sans-serif font, else cairo's.
void SelectFont(cairo_t* iopCairo, const VyrFont* ipFont) {
  if (!ipFont) ipFont = VyrFont::sGetFont("sans-serif");
  cairo_font_face_t* pFace = ipFont && !ipFont->GetFilePath().empty()
                                 ? FaceOfFile(ipFont->GetFilePath(), ipFont->GetFaceIndex())
                                 : nullptr;
  if (pFace) cairo_set_font_face(iopCairo, pFace);
  else cairo_select_font_face(iopCairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

void VyrPreviewDrawTextString(cairo_t* iopCairo, const VyrPrtTextElt& iText, const VyrPrtColourTable* ipColours,
                              const VyrPreviewOutlineSpace& iSpace, double iAlpha, VyrPreviewTextPen& ioPen) {
  if (!iText.PositionUndefined()) ioPen = {iText.GetPosition().x, iText.GetPosition().y};
  ioPen.x += iText.GetShift().x;
  ioPen.y += iText.GetShift().y;
  const std::string_view whole = iText.GetText().View();
  const std::string utf8(whole.substr(0, VyrUnicodeString::ValidUTF8Prefix(whole.data(), whole.size())));
  const VyrPrtTextAttributes& attributes = iText.GetTextAttributes();
  const double size = attributes.GetHeight();
  if (utf8.empty() || !(size > 0.0 && size <= kMaxFontSize) || !std::isfinite(ioPen.x) || !std::isfinite(ioPen.y))
    return;

  cairo_save(iopCairo);
  SelectFont(iopCairo, attributes.GetFont());
  cairo_set_font_size(iopCairo, size);
  cairo_text_extents_t extents;
  cairo_text_extents(iopCairo, utf8.c_str(), &extents);
  const double advance = std::isfinite(extents.x_advance) ? extents.x_advance : 0.0;
  cairo_translate(iopCairo, ioPen.x, ioPen.y);
  // Glyphs are drawn y down; a model whose y axis points up turns them back.
  if (iSpace.yUp) cairo_scale(iopCairo, 1.0, -1.0);
  if (std::isfinite(attributes.GetDirection())) cairo_rotate(iopCairo, attributes.GetDirection());
  cairo_new_path(iopCairo);
  cairo_move_to(iopCairo, -advance * AnchorShare(attributes.GetAnchor()), 0.0);
  cairo_text_path(iopCairo, utf8.c_str());
  cairo_restore(iopCairo);
  // The path is kept in device space, so the paint's stroke is in the
  // element's own user space.
  VyrPreviewPaintOutline(iopCairo, iText, ipColours, true, iAlpha);
  ioPen.x += advance * (1.0 - AnchorShare(attributes.GetAnchor()));
}
