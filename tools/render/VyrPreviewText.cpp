#include "VyrPreviewText.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "VyrPreviewPaint.h"
#include "font/VyrFont.h"
#include "font/VyrFontconfigService.h"

namespace {

// Fonts larger than this on the model are not drawn: cairo's caches would
// make bitmaps of absurd sizes.
constexpr double kMaxFontSize = 1e5;
// The largest font cairo is asked for on the device. At 65,536 device
// pixels and more cairo's glyph caches leak; larger text takes its glyphs
// from a font of this size, their outlines scaled up.
constexpr double kMaxDeviceFontSize = 16384.0;

// The share of the string's advance that lies before the anchor, for the
// anchor groups start (31 to 34), middle (35 to 38) and end (39 to 42).
double AnchorShare(int iAnchor) {
  constexpr int kFirstAnchor = 31, kAnchorsPerGroup = 4, kGroups = 3;
  const int group = (iAnchor - kFirstAnchor) / kAnchorsPerGroup;
  if (iAnchor < kFirstAnchor || group >= kGroups) return 0.0;
  return group * 0.5;
}

bool IsVertical(const VyrPrtTextElt& iText) { return iText.GetTextAttributes().GetWritingMode() == 2; }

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

// The text's font in the weight and slant it asks for, else the font
// service's sans-serif font, else cairo's.
void SelectFont(cairo_t* iopCairo, const VyrPrtTextAttributes& iAttributes) {
  VyrFont* pFont = iAttributes.GetFont();
  if (!pFont) pFont = VyrFont::sGetFont("sans-serif");
  const int weight = VyrWeightClassOfTextWeight(iAttributes.GetWeight());
  const VyrFontSlant slant = VyrSlantOfTextStyle(iAttributes.GetStyle());
  if (pFont) pFont = VyrFindStyledFace(*pFont, weight, slant);
  cairo_font_face_t* pFace =
      pFont && !pFont->GetFilePath().empty() ? FaceOfFile(pFont->GetFilePath(), pFont->GetFaceIndex()) : nullptr;
  if (pFace) cairo_set_font_face(iopCairo, pFace);
  else cairo_select_font_face(iopCairo, "sans-serif",
                              slant == VyrFontSlant::Roman ? CAIRO_FONT_SLANT_NORMAL : CAIRO_FONT_SLANT_ITALIC,
                              weight >= 700 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// The element's string as cairo can take it (valid UTF-8 up to the first
// fault), or "" when nothing of it can be drawn.
std::string DrawableText(const VyrPrtTextElt& iText) {
  const double size = iText.GetTextAttributes().GetHeight();
  if (!(size > 0.0 && size <= kMaxFontSize)) return {};
  const std::string_view whole = iText.GetText().View();
  return std::string(whole.substr(0, VyrUnicodeString::ValidUTF8Prefix(whole.data(), whole.size())));
}

// Selects the element's font at its size, or, when that is past
// kMaxDeviceFontSize on the device, at the size that reaches it; the answer
// is the factor the glyphs' outlines and advances are to be scaled by (1
// for most text). The context is saved first and must be restored by the
// caller. Glyphs are drawn unhinted, with unrounded advances, as a vector
// renderer places them: hinted metrics round every advance to the device
// pixel, and a long run drifts from where its text should end.
double SelectTextFont(cairo_t* iopCairo, const VyrPrtTextElt& iText) {
  cairo_save(iopCairo);
  SelectFont(iopCairo, iText.GetTextAttributes());
  cairo_matrix_t ctm;
  cairo_get_matrix(iopCairo, &ctm);
  const double height = iText.GetTextAttributes().GetHeight();
  const double device = height * std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
  const double outlineScale = device > kMaxDeviceFontSize ? device / kMaxDeviceFontSize : 1.0;
  cairo_set_font_size(iopCairo, height / outlineScale);
  cairo_font_options_t* pOptions = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(pOptions, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(iopCairo, pOptions);
  cairo_font_options_destroy(pOptions);
  return outlineScale;
}

// The code point of one character of valid UTF-8.
char32_t CodePointOf(std::string_view iCharacter) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iCharacter[i]); };
  switch (iCharacter.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
    case 3: return (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    default: return (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 | (byte(3) & 0x3Fu);
  }
}

// Whether the font selected has a glyph for the character; true for a
// font that is not FreeType's, whose glyphs cairo finds itself.
bool SelectedFontHas(cairo_t* iopCairo, char32_t iCodePoint) {
  cairo_scaled_font_t* pScaled = cairo_get_scaled_font(iopCairo);
  if (cairo_scaled_font_get_type(pScaled) != CAIRO_FONT_TYPE_FT) return true;
  FT_Face pFace = cairo_ft_scaled_font_lock_face(pScaled);
  if (!pFace) return true;
  const bool has = FT_Get_Char_Index(pFace, iCodePoint) != 0;
  cairo_ft_scaled_font_unlock_face(pScaled);
  return has;
}

// The face fontconfig's fallback gives a character the text's face lacks,
// near the weight and slant asked for; null when no installed font has it.
// Remembered per character for the process (up to a bound), behind a lock.
cairo_font_face_t* FallbackFace(char32_t iCodePoint, int iWeight, VyrFontSlant iSlant) {
  static std::mutex sLock;
  static auto* pFiles = new std::map<std::tuple<char32_t, int, VyrFontSlant>, std::pair<std::string, int>>();
  constexpr std::size_t kMaxRemembered = 4096;
  std::pair<std::string, int> file;
  {
    std::lock_guard<std::mutex> guard(sLock);
    if (const auto found = pFiles->find({iCodePoint, iWeight, iSlant}); found != pFiles->end()) {
      file = found->second;
    } else {
      if (!VyrGetFontconfigService().FindFallbackFace(iCodePoint, iWeight, iSlant, file.first, file.second))
        file = {};
      if (pFiles->size() < kMaxRemembered) pFiles->emplace(std::make_tuple(iCodePoint, iWeight, iSlant), file);
    }
  }
  return file.first.empty() ? nullptr : FaceOfFile(file.first, file.second);
}

// Characters of the scripts written upright in vertical text; the others
// are turned a quarter clockwise.
bool IsUprightInVerticalText(char32_t iCodePoint) {
  return (iCodePoint >= 0x1100 && iCodePoint <= 0x11FF) || (iCodePoint >= 0x2E80 && iCodePoint <= 0xA4CF) ||
         (iCodePoint >= 0xAC00 && iCodePoint <= 0xD7AF) || (iCodePoint >= 0xF900 && iCodePoint <= 0xFAFF) ||
         (iCodePoint >= 0xFE30 && iCodePoint <= 0xFE4F) || (iCodePoint >= 0xFF00 && iCodePoint <= 0xFFEF) ||
         (iCodePoint >= 0x20000 && iCodePoint <= 0x3FFFF);
}

// Lays the string out one character at a time from the pen at (0, 0), in
// the space of the font selected (y down): each character in the text's
// face or, when that lacks it, in fontconfig's fallback face, followed by
// the letter spacing. Horizontal text runs along x; vertical text
// ("writing-mode" tb) down along y, its upright characters centred on the
// line and an em apart, the others turned a quarter clockwise about it.
// Adds the outlines to the path when iAddPath is set; answers the advance
// in model units (the font's advances times iOutlineScale).
double LayOutGlyphs(cairo_t* iopCairo, const VyrPrtTextElt& iText, const std::string& iUtf8, double iOutlineScale,
                    bool iAddPath) {
  const VyrPrtTextAttributes& attributes = iText.GetTextAttributes();
  double spacing = attributes.GetExtraSpacing() / iOutlineScale;
  if (!std::isfinite(spacing)) spacing = 0.0;
  const bool vertical = attributes.GetWritingMode() == 2;
  cairo_font_face_t* const pOwnFace = cairo_get_font_face(iopCairo);
  cairo_font_face_reference(pOwnFace);
  cairo_font_face_t* pFace = pOwnFace;
  double pen = 0.0;
  for (std::size_t at = 0; at < iUtf8.size();) {
    std::size_t next = at + 1;
    while (next < iUtf8.size() && (static_cast<unsigned char>(iUtf8[next]) & 0xC0) == 0x80) ++next;
    const std::string character = iUtf8.substr(at, next - at);
    at = next;
    const char32_t codePoint = CodePointOf(character);
    cairo_font_face_t* pWanted = pOwnFace;
    if (pFace != pOwnFace) cairo_set_font_face(iopCairo, pOwnFace), pFace = pOwnFace;
    if (!SelectedFontHas(iopCairo, codePoint))
      if (cairo_font_face_t* pFallback = FallbackFace(codePoint, VyrWeightClassOfTextWeight(attributes.GetWeight()),
                                                      VyrSlantOfTextStyle(attributes.GetStyle())))
        pWanted = pFallback;
    if (pWanted != pFace) cairo_set_font_face(iopCairo, pWanted), pFace = pWanted;
    cairo_text_extents_t extents;
    cairo_text_extents(iopCairo, character.c_str(), &extents);
    const double advance = std::isfinite(extents.x_advance) ? extents.x_advance : 0.0;
    if (!vertical) {
      if (iAddPath) cairo_move_to(iopCairo, pen, 0.0), cairo_text_path(iopCairo, character.c_str());
      pen += advance + spacing;
      continue;
    }
    cairo_font_extents_t font;
    cairo_font_extents(iopCairo, &font);
    const bool upright = IsUprightInVerticalText(codePoint);
    if (iAddPath) {
      cairo_save(iopCairo);
      if (upright) {
        cairo_move_to(iopCairo, -advance / 2.0, pen + font.ascent);
      } else {
        cairo_translate(iopCairo, 0.0, pen);
        cairo_rotate(iopCairo, M_PI / 2.0);
        cairo_move_to(iopCairo, 0.0, (font.ascent - font.descent) / 2.0);
      }
      cairo_text_path(iopCairo, character.c_str());
      cairo_restore(iopCairo);
    }
    pen += (upright ? font.ascent + font.descent : advance) + spacing;
  }
  if (pFace != pOwnFace) cairo_set_font_face(iopCairo, pOwnFace);
  cairo_font_face_destroy(pOwnFace);
  return std::isfinite(pen) ? pen * iOutlineScale : 0.0;
}

double OwnAdvance(cairo_t* iopCairo, const VyrPrtTextElt& iText) {
  const std::string utf8 = DrawableText(iText);
  if (utf8.empty()) return 0.0;
  const double outlineScale = SelectTextFont(iopCairo, iText);
  const double advance = LayOutGlyphs(iopCairo, iText, utf8, outlineScale, false);
  cairo_restore(iopCairo);
  return advance;
}

// The advance of the element's string and of the runs and spans that follow
// it without a position of their own: the piece of text an anchor places.
// Stops at the first child with a position, and at a nesting no document
// the interpreter makes reaches.
double ChunkAdvance(cairo_t* iopCairo, const VyrPrtTextElt& iText, int iDepth, bool& ioEnded) {
  constexpr int kMaxChunkDepth = 1024;
  double advance = OwnAdvance(iopCairo, iText) + iText.GetShift().x * (iDepth > 0);
  for (const auto& sChild : iText.GetChildArray()) {
    const auto* pChild = VyrDynamicCast<VyrPrtTextElt>(sChild.Get());
    if (!pChild) continue;
    if (!pChild->PositionUndefined()) ioEnded = true;
    if (ioEnded || iDepth >= kMaxChunkDepth) break;
    advance += ChunkAdvance(iopCairo, *pChild, iDepth + 1, ioEnded);
  }
  return advance;
}

// The glyph outlines from the pen, in the font selected: cairo takes them
// at the device size that font has, so text scaled past it is outlined
// there and the outline scaled by iOutlineScale afterwards.
double AddGlyphPath(cairo_t* iopCairo, const VyrPrtTextElt& iText, const std::string& iUtf8, double iOutlineScale) {
  cairo_new_path(iopCairo);
  const double advance = LayOutGlyphs(iopCairo, iText, iUtf8, iOutlineScale, true);
  if (iOutlineScale == 1.0) return advance;
  cairo_path_t* pPath = cairo_copy_path(iopCairo);
  cairo_new_path(iopCairo);
  cairo_scale(iopCairo, iOutlineScale, iOutlineScale);
  if (pPath->status == CAIRO_STATUS_SUCCESS) cairo_append_path(iopCairo, pPath);
  cairo_path_destroy(pPath);
  return advance;
}

}  // namespace

void VyrPreviewDrawTextString(cairo_t* iopCairo, const VyrPrtTextElt& iText, const VyrPrtColourTable* ipColours,
                              const VyrPreviewOutlineSpace& iSpace, double iAlpha, VyrPreviewTextPen& ioPen) {
  if (!iText.PositionUndefined()) {
    // A text with a position of its own starts a chunk, which its anchor
    // places as a whole.
    bool ended = false;
    const double chunk = ChunkAdvance(iopCairo, iText, 0, ended);
    // A position may give one coordinate only; the other stays where the
    // text before it ended.
    const int mode = iText.GetPositionMode();
    const double x = mode == VyrPrtTextPositionY ? ioPen.x : iText.GetPosition().x;
    const double y = mode == VyrPrtTextPositionX ? ioPen.y : iText.GetPosition().y;
    const double before = chunk * AnchorShare(iText.GetTextAttributes().GetAnchor());
    ioPen = IsVertical(iText) ? VyrPreviewTextPen{x, y + (iSpace.yUp ? before : -before)} : VyrPreviewTextPen{x - before, y};
  }
  ioPen.x += iText.GetShift().x;
  ioPen.y += iText.GetShift().y;
  const std::string utf8 = DrawableText(iText);
  if (utf8.empty() || !std::isfinite(ioPen.x) || !std::isfinite(ioPen.y)) return;

  const double outlineScale = SelectTextFont(iopCairo, iText);
  cairo_translate(iopCairo, ioPen.x, ioPen.y);
  // Glyphs are drawn y down; a model whose y axis points up turns them back.
  if (iSpace.yUp) cairo_scale(iopCairo, 1.0, -1.0);
  const float direction = iText.GetTextAttributes().GetDirection();
  if (std::isfinite(direction)) cairo_rotate(iopCairo, direction);
  const double advance = AddGlyphPath(iopCairo, iText, utf8, outlineScale);
  cairo_restore(iopCairo);
  // The path is kept in device space, so the paint's stroke is in the
  // element's own user space.
  VyrPreviewPaintOutline(iopCairo, iText, ipColours, true, iAlpha);
  // Vertical text moves the pen down the page.
  if (IsVertical(iText)) ioPen.y += iSpace.yUp ? -advance : advance;
  else ioPen.x += advance;
}

bool VyrPreviewClipToTextBox(cairo_t* iopCairo, const VyrPrtTextElt& iText) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (!iText.GetClippingBox(x, y, width, height)) return false;
  cairo_save(iopCairo);
  if (std::isfinite(x) && std::isfinite(y) && width >= 0.0 && height >= 0.0 && std::isfinite(width + height)) {
    cairo_rectangle(iopCairo, x, y, width, height);
  } else {
    cairo_rectangle(iopCairo, 0.0, 0.0, 0.0, 0.0);  // a box that does not read shows nothing
  }
  cairo_clip(iopCairo);
  return true;
}
