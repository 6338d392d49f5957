#include "VyrPreviewText.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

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

// How far the string moves the pen: its glyphs' advance (in the font
// selected, times iOutlineScale) plus the letter spacing after each
// character.
double Advance(cairo_t* iopCairo, const VyrPrtTextElt& iText, const std::string& iUtf8, double iOutlineScale) {
  cairo_text_extents_t extents;
  cairo_text_extents(iopCairo, iUtf8.c_str(), &extents);
  double advance = std::isfinite(extents.x_advance) ? extents.x_advance * iOutlineScale : 0.0;
  const double spacing = iText.GetTextAttributes().GetExtraSpacing();
  if (spacing != 0.0 && std::isfinite(spacing)) {
    std::size_t characters = 0;
    for (unsigned char c : iUtf8) characters += (c & 0xC0) != 0x80;
    advance += spacing * static_cast<double>(characters);
  }
  return advance;
}

double OwnAdvance(cairo_t* iopCairo, const VyrPrtTextElt& iText) {
  const std::string utf8 = DrawableText(iText);
  if (utf8.empty()) return 0.0;
  const double outlineScale = SelectTextFont(iopCairo, iText);
  const double advance = Advance(iopCairo, iText, utf8, outlineScale);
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

// Draws the glyphs of the string one character at a time when there is
// letter spacing, in one piece otherwise.
void AddGlyphOutlines(cairo_t* iopCairo, const VyrPrtTextElt& iText, const std::string& iUtf8, double iOutlineScale) {
  const double spacing = iText.GetTextAttributes().GetExtraSpacing() / iOutlineScale;
  if (spacing == 0.0 || !std::isfinite(spacing)) return cairo_text_path(iopCairo, iUtf8.c_str());
  for (std::size_t at = 0; at < iUtf8.size();) {
    std::size_t next = at + 1;
    while (next < iUtf8.size() && (static_cast<unsigned char>(iUtf8[next]) & 0xC0) == 0x80) ++next;
    const std::string character = iUtf8.substr(at, next - at);
    cairo_text_path(iopCairo, character.c_str());
    cairo_rel_move_to(iopCairo, spacing, 0.0);
    at = next;
  }
}

// The glyph outlines from the pen, in the font selected: cairo takes them
// at the device size that font has, so text scaled past it is outlined
// there and the outline scaled by iOutlineScale afterwards.
void AddGlyphPath(cairo_t* iopCairo, const VyrPrtTextElt& iText, const std::string& iUtf8, double iOutlineScale) {
  cairo_new_path(iopCairo);
  cairo_move_to(iopCairo, 0.0, 0.0);
  AddGlyphOutlines(iopCairo, iText, iUtf8, iOutlineScale);
  if (iOutlineScale == 1.0) return;
  cairo_path_t* pPath = cairo_copy_path(iopCairo);
  cairo_new_path(iopCairo);
  cairo_scale(iopCairo, iOutlineScale, iOutlineScale);
  if (pPath->status == CAIRO_STATUS_SUCCESS) cairo_append_path(iopCairo, pPath);
  cairo_path_destroy(pPath);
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
    ioPen = {x - chunk * AnchorShare(iText.GetTextAttributes().GetAnchor()), y};
  }
  ioPen.x += iText.GetShift().x;
  ioPen.y += iText.GetShift().y;
  const std::string utf8 = DrawableText(iText);
  if (utf8.empty() || !std::isfinite(ioPen.x) || !std::isfinite(ioPen.y)) return;

  const double outlineScale = SelectTextFont(iopCairo, iText);
  const double advance = Advance(iopCairo, iText, utf8, outlineScale);
  cairo_translate(iopCairo, ioPen.x, ioPen.y);
  // Glyphs are drawn y down; a model whose y axis points up turns them back.
  if (iSpace.yUp) cairo_scale(iopCairo, 1.0, -1.0);
  const float direction = iText.GetTextAttributes().GetDirection();
  if (std::isfinite(direction)) cairo_rotate(iopCairo, direction);
  AddGlyphPath(iopCairo, iText, utf8, outlineScale);
  cairo_restore(iopCairo);
  // The path is kept in device space, so the paint's stroke is in the
  // element's own user space.
  VyrPreviewPaintOutline(iopCairo, iText, ipColours, true, iAlpha);
  ioPen.x += advance;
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
