/*
 * Turns a decoded picture into a temporary cairo surface and paints the chosen part of it over the
 * image's rectangle in model space. Unusable input is turned away before the pixel copy is made,
 * so a refused image costs no memory and leaves the context as it was. The surface lives for one
 * call only.
 */
#include "VyrPreviewImages.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Cairo's ARGB32: one native-endian word a pixel, colours premultiplied.
cairo_surface_t* MakeSurface(const VyrPixelImage& iPixels) {
  const int width = static_cast<int>(iPixels.GetWidth()), height = static_cast<int>(iPixels.GetHeight());
  cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through an error surface, not null, and that surface still has to be
  // released.
  if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pSurface);
    return nullptr;
  }
  cairo_surface_flush(pSurface);
  const int stride = cairo_image_surface_get_stride(pSurface);
  unsigned char* pData = cairo_image_surface_get_data(pSurface);
  const int bytesPerPixel = VyrPixelImage::BytesPerPixel(iPixels.GetFormat());
  const unsigned char* pFrom = iPixels.GetPixels();
  for (int y = 0; y < height; ++y) {
    auto* pRow = reinterpret_cast<std::uint32_t*>(pData + static_cast<std::size_t>(stride) * y);
    // The source pointer runs on across rows without a skip, so source rows must be tightly
    // packed; only the target has a stride.
    for (int x = 0; x < width; ++x, pFrom += bytesPerPixel) {
      std::uint32_t red = pFrom[0], green = pFrom[0], blue = pFrom[0], alpha = 255;
      if (bytesPerPixel >= 3) green = pFrom[1], blue = pFrom[2];
      if (bytesPerPixel == 4) alpha = pFrom[3];
      // Rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100, and alpha 255
      // leaves a channel unchanged.
      auto premultiply = [alpha](std::uint32_t iChannel) { return (iChannel * alpha + 127) / 255; };
      pRow[x] = alpha << 24 | premultiply(red) << 16 | premultiply(green) << 8 | premultiply(blue);
    }
  }
  cairo_surface_mark_dirty(pSurface);
  return pSurface;
}

}  // namespace

void VyrPreviewDrawBitmapImage(cairo_t* iopCairo, const VyrPrtBitmapImageElt& iImage,
                               const VyrPreviewOutlineSpace& iSpace, double iAlpha) {
  const VyrPixelImage* pPixels = iImage.GetPixelImage();
  const double width = iImage.GetWidth(), height = iImage.GetHeight();
  const VyrMathPoint2D& origin = iImage.GetOrigin();
  if (!pPixels || !pPixels->GetPixels() || VyrPixelImage::BytesPerPixel(pPixels->GetFormat()) == 0) return;
  // The negated comparisons also turn away NaN.
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) return;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  const double pixelCount = double(pPixels->GetWidth()) * pPixels->GetHeight();
  if (pixelCount > kVyrPreviewMaxImagePixels) return;
  // The part of the picture drawn, in pixels; the whole by default.
  double sx = 0.0, sy = 0.0, sw = pPixels->GetWidth(), sh = pPixels->GetHeight();
  if (iImage.GetSourceRect(sx, sy, sw, sh) && !(sw > 0.0 && sh > 0.0 && std::isfinite(sx + sy + sw + sh))) return;
  cairo_surface_t* pSurface = MakeSurface(*pPixels);
  if (!pSurface) return;
  // The first row is the top of the picture: with y up it starts at the
  // origin plus the height and runs downwards.
  cairo_matrix_t place;
  cairo_matrix_init_translate(&place, origin.x, iSpace.yUp ? origin.y + height : origin.y);
  // With y up, origin 10, height 50 and 100 source rows, row 0 lands on 60 and row 100 on 10.
  cairo_matrix_scale(&place, width / sw, (iSpace.yUp ? -height : height) / sh);
  cairo_matrix_translate(&place, -sx, -sy);
  cairo_save(iopCairo);
  if (VyrPreviewTransform(iopCairo, place)) {
    cairo_set_source_surface(iopCairo, pSurface, 0.0, 0.0);
    // Smoothing at the picture's border would otherwise blend in transparent pixels and fade the
    // edges.
    cairo_pattern_set_extend(cairo_get_source(iopCairo), CAIRO_EXTEND_PAD);
    cairo_rectangle(iopCairo, sx, sy, sw, sh);
    cairo_clip(iopCairo);
    cairo_paint_with_alpha(iopCairo, iAlpha);
  }
  cairo_restore(iopCairo);
  cairo_surface_destroy(pSurface);
}
