// PNG data through libpng's simplified reading interface, which catches
// libpng's errors itself: no jump ever crosses our frames.

#include <png.h>

#include "../core/VyrCheck.h"
#include "VyrPixelImage.h"

namespace {

// Deflate packs at most 1,032 bytes into one; at one bit per pixel that is
// 8,256 pixels per byte of the file.
constexpr std::uint64_t kPNGPixelsPerByte = 8448;

// Frees libpng's state on every path out of the reader.
struct PNGImage {
  png_image image{};
  PNGImage() { image.version = PNG_IMAGE_VERSION; }
  ~PNGImage() { png_image_free(&image); }
  PNGImage(const PNGImage&) = delete;
  PNGImage& operator=(const PNGImage&) = delete;
};

}  // namespace

VyrPixelImage* ReadMemoryPNGPixelImage(const unsigned char* ipBytes, std::size_t iByteCount, int,
                                       std::uint64_t iMaxPixels, std::uint64_t* iopWorkLeft) {
  if (!VYR_CHECK(ipBytes && iByteCount > 0)) return nullptr;
  PNGImage png;
  if (!png_image_begin_read_from_memory(&png.image, ipBytes, iByteCount)) {
    VYR_REPORT("png_image_begin_read_from_memory(&png.image, ipBytes, iByteCount)");
    return nullptr;
  }
  if (!VyrPixelImageSizeAllowed(png.image.width, png.image.height, iMaxPixels, iByteCount, kPNGPixelsPerByte) ||
      !VyrTakePixelWork(iopWorkLeft, std::uint64_t{png.image.width} * png.image.height))
    return nullptr;
  png.image.format = PNG_FORMAT_RGBA;
  VyrSmartPtr<VyrPixelImage> sImage = VyrSmartPtr<VyrPixelImage>::Adopt(
      VyrPixelImage::Create(png.image.width, png.image.height, VyrPixelImage::kFormatRGBA, iMaxPixels));
  if (!sImage) return nullptr;
  if (!png_image_finish_read(&png.image, nullptr, sImage->GetPixels(), 0, nullptr)) {
    VYR_REPORT("png_image_finish_read(&png.image, nullptr, pixels, 0, nullptr)");
    return nullptr;
  }
  return sImage.Detach();
}
