/*
 * Loads PNG files into RGBA pixels, compares two such pictures and writes pixels back as PNG,
 * using cairo for the files. Reading flattens the picture onto white, so transparent areas of a
 * file compare as white. The comparison counts the pixels looked at and those that differ, from
 * which the percentage follows, and can fill a difference picture that the PNG writer accepts.
 */
#include "VyrPreviewCompare.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/VyrCheck.h"

namespace {

using Pixel = VyrPreviewPixels::Pixel;

constexpr Pixel kDifferenceMark{255, 0, 0, 255};

std::size_t Offset(const VyrPreviewPixels& iPixels, int iX, int iY) {
  return (static_cast<std::size_t>(iY) * static_cast<std::size_t>(iPixels.width) + static_cast<std::size_t>(iX)) * 4;
}

void Put(VyrPreviewPixels& ioPixels, int iX, int iY, const Pixel& iPixel) {
  const std::size_t at = Offset(ioPixels, iX, iY);
  ioPixels.rgba[at] = iPixel.red;
  ioPixels.rgba[at + 1] = iPixel.green;
  ioPixels.rgba[at + 2] = iPixel.blue;
  ioPixels.rgba[at + 3] = iPixel.alpha;
}

// A channel has to differ by more than the threshold: 10 against 13 is equal at threshold 3 and
// differs at 2. Alpha is not compared.
bool Differ(const Pixel& iA, const Pixel& iB, int iThreshold) {
  return std::abs(iA.red - iB.red) > iThreshold || std::abs(iA.green - iB.green) > iThreshold ||
         std::abs(iA.blue - iB.blue) > iThreshold;
}

// Three quarters of the way to white, so that the red marks stand out.
Pixel Faded(const Pixel& iPixel) {
  // Integer division keeps the result in range: 0 becomes 255 - 63 = 192, and 255 stays 255.
  auto fade = [](std::uint8_t iValue) { return static_cast<std::uint8_t>(255 - (255 - iValue) / 4); };
  return {fade(iPixel.red), fade(iPixel.green), fade(iPixel.blue), 255};
}

}  // namespace

double VyrPixelDifference::Percent() const {
  return compared == 0 ? 0.0 : 100.0 * static_cast<double>(differing) / static_cast<double>(compared);
}

// cairo gives a PNG in the format its bit depth and channels call for; it
// is painted over white on an image of the renderer's format.
bool VyrReadPngOnWhite(const std::string& iPath, VyrPreviewPixels& oPixels) {
  // On failure cairo returns a surface in an error state, not null, so the status tells the
  // outcome and the surface is destroyed on both paths.
  cairo_surface_t* png = cairo_image_surface_create_from_png(iPath.c_str());
  bool read = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS;
  if (read) {
    cairo_surface_t* onWhite = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(png),
                                                          cairo_image_surface_get_height(png));
    cairo_t* cairo = cairo_create(onWhite);
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_paint(cairo);
    cairo_set_source_surface(cairo, png, 0.0, 0.0);
    cairo_paint(cairo);
    read = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    if (read) VyrPreviewReadSurface(onWhite, oPixels);
    cairo_surface_destroy(onWhite);
  }
  cairo_surface_destroy(png);
  return read;
}

bool VyrComparePixels(const VyrPreviewPixels& iA, const VyrPreviewPixels& iB, const VyrCompareOptions& iOptions,
                      VyrPixelDifference& oDifference, VyrPreviewPixels* opDifference) {
  // Reset first, so pictures of unequal size return false without old counts; opDifference is then
  // left as it was.
  oDifference = {};
  if (iA.width != iB.width || iA.height != iB.height) return false;
  const int rows = iOptions.rows < 0 ? iA.height : std::min(iOptions.rows, iA.height);
  if (opDifference) {
    opDifference->width = iA.width;
    opDifference->height = iA.height;
    opDifference->rgba.assign(iA.rgba.size(), 0);
  }
  for (int y = 0; y < iA.height; ++y) {
    for (int x = 0; x < iA.width; ++x) {
      const Pixel a = iA.At(x, y);
      // The border is cut from all four sides: with width 10 and border 2, x runs from 2 to 7. The
      // row limit counts from the top, border included.
      const bool looked = y < rows && x >= iOptions.border && y >= iOptions.border &&
                          x < iA.width - iOptions.border && y < iA.height - iOptions.border;
      const bool differs = looked && Differ(a, iB.At(x, y), iOptions.threshold);
      if (looked) ++oDifference.compared;
      if (differs) ++oDifference.differing;
      // Pixels outside the compared area are still painted, faded, so the picture is complete.
      if (opDifference) Put(*opDifference, x, y, differs ? kDifferenceMark : Faded(a));
    }
  }
  return true;
}

int VyrWritePixelsPng(const VyrPreviewPixels& iPixels, const std::string& iPath) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iPixels.width, iPixels.height);
  if (!VYR_CHECK(cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)) {
    cairo_surface_destroy(surface);
    return -1;
  }
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < iPixels.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < iPixels.width; ++x) {
      const Pixel p = iPixels.At(x, y);
      // Cairo's ARGB32 holds colours multiplied by alpha; adding 127 rounds to nearest: 200 at
      // alpha 128 gives 25727 / 255 = 100.
      auto premultiplied = [&](std::uint8_t iValue) { return static_cast<std::uint32_t>((iValue * p.alpha + 127) / 255); };
      row[x] = (static_cast<std::uint32_t>(p.alpha) << 24) | (premultiplied(p.red) << 16) |
               (premultiplied(p.green) << 8) | premultiplied(p.blue);
    }
  }
  // Needed after writing to the memory directly, so that cairo does not use stale cached contents.
  cairo_surface_mark_dirty(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, iPath.c_str());
  cairo_surface_destroy(surface);
  return VYR_CHECK(status == CAIRO_STATUS_SUCCESS) ? 0 : -1;
}
