#include "VyrPreviewPatterns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "VyrPreviewPaint.h"

namespace {

// The tile's pixel size: the device size of the tile under the current
// matrix, at least one pixel and at most the tile bound. oBelowAPixel is
// set when the tile is less than a pixel across on either side.
bool TilePixels(cairo_t* iopCairo, const VyrMathVector2D& iSize, int& oWidth, int& oHeight, bool& oBelowAPixel) {
  cairo_matrix_t ctm;
  cairo_get_matrix(iopCairo, &ctm);
  const double deviceWidth = iSize.x * std::hypot(ctm.xx, ctm.yx);
  const double deviceHeight = iSize.y * std::hypot(ctm.xy, ctm.yy);
  double width = std::ceil(deviceWidth), height = std::ceil(deviceHeight);
  if (!std::isfinite(width) || !std::isfinite(height)) return false;
  oBelowAPixel = deviceWidth < 1.0 || deviceHeight < 1.0;
  width = std::max(1.0, width), height = std::max(1.0, height);
  const double shrink = std::min(1.0, std::sqrt(kVyrPreviewMaxTilePixels / (width * height)));
  oWidth = static_cast<int>(std::clamp(std::floor(width * shrink), 1.0, 4096.0));
  oHeight = static_cast<int>(std::clamp(std::floor(height * shrink), 1.0, 4096.0));
  return true;
}

// User space to tile pixels: the tile's top left corner (its higher y when
// the y axis points up) at pixel (0, 0).
cairo_matrix_t TileMatrix(const VyrPrtPatternElt& iPattern, const VyrPreviewOutlineSpace& iSpace, int iWidth,
                          int iHeight) {
  const VyrMathPoint2D& origin = iPattern.GetOrigin();
  const VyrMathVector2D& size = iPattern.GetSize();
  const double sx = iWidth / size.x, sy = iHeight / size.y;
  cairo_matrix_t matrix;
  if (iSpace.yUp)
    cairo_matrix_init(&matrix, sx, 0.0, 0.0, -sy, -origin.x * sx, origin.y * sy);
  else
    cairo_matrix_init(&matrix, sx, 0.0, 0.0, sy, -origin.x * sx, -origin.y * sy);
  return matrix;
}

// The mean colour of a tile picture, premultiplied, 0 to 1 each.
void MeanColour(cairo_surface_t* iopTile, double oColour[4]) {
  const int width = cairo_image_surface_get_width(iopTile), height = cairo_image_surface_get_height(iopTile);
  const int stride = cairo_image_surface_get_stride(iopTile);
  const unsigned char* pData = cairo_image_surface_get_data(iopTile);
  // ARGB32 words: red, green, blue and alpha at these bit offsets.
  constexpr int kShifts[4] = {16, 8, 0, 24};
  double sum[4] = {};
  for (int y = 0; pData && y < height; ++y) {
    const auto* pRow = reinterpret_cast<const std::uint32_t*>(pData + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) sum[c] += pRow[x] >> kShifts[c] & 0xFF;
  }
  const double count = 255.0 * std::max(1, width * height);
  for (int c = 0; c < 4; ++c) oColour[c] = sum[c] / count;
}

// Fills the outline with the tile's mean colour: a tile smaller than a
// pixel repeats too finely for cairo's fixed-point matrices, and all the
// eye would see is that mean.
void FillWithMean(cairo_t* iopCairo, cairo_surface_t* iopTile, const VyrPrtFillAttributes& iFill, double iAlpha) {
  double colour[4];
  MeanColour(iopTile, colour);
  const double alpha = colour[3];
  cairo_save(iopCairo);
  if (alpha > 0.0) cairo_set_source_rgba(iopCairo, colour[0] / alpha, colour[1] / alpha, colour[2] / alpha, alpha);
  else cairo_set_source_rgba(iopCairo, 0.0, 0.0, 0.0, 0.0);
  cairo_set_fill_rule(iopCairo, VyrPreviewFillRule(iFill));
  cairo_clip_preserve(iopCairo);
  cairo_paint_with_alpha(iopCairo, iAlpha * iFill.GetFillOpacity() / 255.0);
  cairo_restore(iopCairo);
}

}  // namespace

namespace {

// What a pattern paints: the fill (through its clip, of the fill rule) or
// the stroke (of the stroke style in force).
enum class PatternTarget { Fill, Stroke };

// Paints the current path (kept) with the pattern, times iOpacity.
bool PaintWithPattern(cairo_t* iopCairo, const VyrPrtPatternElt& iPattern, const VyrPrtFillAttributes& iFill,
                      PatternTarget iTarget, double iOpacity, const VyrPreviewOutlineSpace& iSpace,
                      VyrPreviewPatternState& ioState, double iAlpha,
                      const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawContent) {
  const VyrPrtPatternElt* pPattern = &iPattern;
  const VyrPrtFillAttributes& fill = iFill;
  const VyrMathVector2D& size = pPattern->GetSize();
  if (!(size.x > 0.0) || !(size.y > 0.0)) return true;
  // The tile lies in the pattern's space: its "patternTransform" maps that
  // space onto user space. A map that cannot be inverted paints nothing.
  cairo_matrix_t toUser = VyrPreviewToCairo(pPattern->GetPatternTransform().GetMatrix());
  cairo_matrix_t fromUser = toUser;
  if (cairo_matrix_invert(&fromUser) != CAIRO_STATUS_SUCCESS) return true;
  int width = 0, height = 0;
  bool belowAPixel = false;
  cairo_save(iopCairo);
  cairo_transform(iopCairo, &toUser);
  const bool sized = TilePixels(iopCairo, size, width, height, belowAPixel);
  cairo_restore(iopCairo);
  if (ioState.nesting >= kVyrPreviewMaxPatternNesting || !sized) return false;
  const double pixels = static_cast<double>(width) * height;
  if (ioState.pixels + pixels > kVyrPreviewMaxPatternPixels) return false;
  ioState.pixels += pixels;

  cairo_surface_t* pTile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* pTileCairo = cairo_create(pTile);
  const cairo_matrix_t tileMatrix = TileMatrix(*pPattern, iSpace, width, height);
  bool drawn = cairo_status(pTileCairo) == CAIRO_STATUS_SUCCESS;
  if (drawn) {
    cairo_set_matrix(pTileCairo, &tileMatrix);
    // Content coordinates count from the tile's corner: the content moves by
    // the corner's offset from the document's origin.
    const VyrMathPoint2D& origin = pPattern->GetOrigin();
    cairo_translate(pTileCairo, origin.x, iSpace.yUp ? origin.y - ioState.turnHeight : origin.y);
    const cairo_matrix_t contentMatrix = VyrPreviewToCairo(pPattern->GetTransformAttributes().GetMatrix());
    // The alignment moved the tile by whole tiles and its transform moves
    // the content with it: the content is taken back by those tiles.
    double x = 0.0, y = iSpace.yUp ? ioState.turnHeight : 0.0;
    cairo_matrix_transform_point(&contentMatrix, &x, &y);
    const double tilesX = std::round(x / size.x);
    const double tilesY = std::round((iSpace.yUp ? ioState.turnHeight - y : y) / size.y);
    if (std::isfinite(tilesX) && std::isfinite(tilesY))
      cairo_translate(pTileCairo, -tilesX * size.x, (iSpace.yUp ? 1.0 : -1.0) * tilesY * size.y);
    if (VyrPreviewTransform(pTileCairo, contentMatrix)) {
      ++ioState.nesting;
      iDrawContent(pTileCairo, *pPattern);
      --ioState.nesting;
    }
  }
  cairo_destroy(pTileCairo);
  cairo_surface_flush(pTile);
  drawn = drawn && cairo_surface_status(pTile) == CAIRO_STATUS_SUCCESS;
  if (drawn && belowAPixel && iTarget == PatternTarget::Fill) {
    FillWithMean(iopCairo, pTile, fill, iAlpha);
    ++ioState.averaged;
  } else if (drawn) {
    cairo_pattern_t* pSource = cairo_pattern_create_for_surface(pTile);
    cairo_pattern_set_extend(pSource, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t sourceMatrix;
    cairo_matrix_multiply(&sourceMatrix, &fromUser, &tileMatrix);
    cairo_pattern_set_matrix(pSource, &sourceMatrix);
    cairo_save(iopCairo);
    if (iTarget == PatternTarget::Fill) {
      cairo_set_source(iopCairo, pSource);
      cairo_set_fill_rule(iopCairo, VyrPreviewFillRule(fill));
      cairo_clip_preserve(iopCairo);
      cairo_paint_with_alpha(iopCairo, iAlpha * iOpacity);
    } else {
      cairo_push_group(iopCairo);
      cairo_set_source(iopCairo, pSource);
      cairo_stroke_preserve(iopCairo);
      cairo_pop_group_to_source(iopCairo);
      cairo_paint_with_alpha(iopCairo, iAlpha * iOpacity);
    }
    cairo_restore(iopCairo);
    cairo_pattern_destroy(pSource);
  }
  cairo_surface_destroy(pTile);
  return drawn;
}

}  // namespace

bool VyrPreviewFillWithPattern(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape,
                               const VyrPreviewOutlineSpace& iSpace, VyrPreviewPatternState& ioState, double iAlpha,
                               const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawContent) {
  const VyrPrtFillAttributes& fill = iShape.GetFillAttributes();
  const auto* pPattern = VyrDynamicCast<VyrPrtPatternElt>(iShape.GetPattern());
  if (!pPattern || fill.GetFillStyle() != VyrPrtFillAttributes::kStylePattern ||
      !VyrPreviewDrawsFill(iShape.GetDrawStyle()))
    return false;
  return PaintWithPattern(iopCairo, *pPattern, fill, PatternTarget::Fill, fill.GetFillOpacity() / 255.0, iSpace,
                          ioState, iAlpha, iDrawContent);
}

bool VyrPreviewStrokeWithPattern(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape,
                                 const VyrPreviewOutlineSpace& iSpace, VyrPreviewPatternState& ioState, double iAlpha,
                                 const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawContent) {
  const VyrPrtStrokeAttributes& stroke = iShape.GetStrokeAttributes();
  const auto* pPattern = VyrDynamicCast<VyrPrtPatternElt>(iShape.GetStrokePattern());
  if (!pPattern || stroke.GetStrokeMode() != VyrPrtStrokeAttributes::kModePattern) return false;
  return PaintWithPattern(iopCairo, *pPattern, iShape.GetFillAttributes(), PatternTarget::Stroke,
                          stroke.GetStrokeOpacity() / 255.0, iSpace, ioState, iAlpha, iDrawContent);
}
