/*
 * Holds decoded pixels and applies the checks that stand between untrusted sizes and memory. A
 * file goes through CreateFromFile, which loads it whole, to ReadMemoryPixelImage, which picks a
 * decoder by the first bytes. Declared sizes are tested by VyrPixelImageSizeAllowed and charged to
 * the caller's budget by VyrTakePixelWork, and Create repeats the plain limits as it allocates.
 * Failure comes back as null or false.
 */
#include "VyrPixelImage.h"

#include <algorithm>
#include <string>

#include "../core/VyrCheck.h"
#include "../system/VyrFileSystem.h"

VYR_DEFINE_CLASS(VyrPixelImage, VyrBaseUnknown)

namespace {

// A few pixels a header always describes, whatever the data size, so that
// tiny images never meet the density rule.
constexpr std::uint64_t kPixelsAlwaysAllowed = 1u << 16;

// The limits every image meets, whatever made it.
bool SizeWithinLimits(std::uint64_t iWidth, std::uint64_t iHeight, std::uint64_t iMaxPixels) {
  if (!VYR_CHECK(iWidth > 0 && iHeight > 0)) return false;
  if (!VYR_CHECK(iWidth <= VyrPixelImage::kMaxSide && iHeight <= VyrPixelImage::kMaxSide)) return false;
  // The sides are bounded first, so the product stays below 2^32 and cannot wrap in 64 bits.
  return VYR_CHECK(iWidth * iHeight <= iMaxPixels && iWidth * iHeight <= VyrPixelImage::kMaxPixels);
}

}  // namespace

int VyrPixelImage::BytesPerPixel(int iFormat) {
  switch (iFormat) {
    case kFormatGray: return 1;
    case kFormatRGB: return 3;
    case kFormatRGBA: return 4;
    default: return 0;
  }
}

bool VyrPixelImageSizeAllowed(std::uint64_t iWidth, std::uint64_t iHeight, std::uint64_t iMaxPixels,
                              std::size_t iByteCount, std::uint64_t iPixelsPerByte) {
  if (!SizeWithinLimits(iWidth, iHeight, iMaxPixels)) return false;
  // With 1,000 bytes at 8 pixels a byte this gives 8,000 + 65,536 = 73,536, so 300 x 245 passes
  // and 300 x 246 does not.
  const std::uint64_t held = static_cast<std::uint64_t>(iByteCount) * iPixelsPerByte + kPixelsAlwaysAllowed;
  return VYR_CHECK(iWidth * iHeight <= held);
}

VyrPixelImage* VyrPixelImage::Create(std::uint32_t iWidth, std::uint32_t iHeight, int iFormat,
                                     std::uint64_t iMaxPixels) {
  const int bytesPerPixel = BytesPerPixel(iFormat);
  if (!VYR_CHECK(bytesPerPixel > 0) || !SizeWithinLimits(iWidth, iHeight, iMaxPixels)) return nullptr;
  auto* pImage = new VyrPixelImage();
  pImage->_width = iWidth;
  pImage->_height = iHeight;
  pImage->_format = iFormat;
  // At most 2^28 pixels of 4 bytes, 2^30 bytes in all, so the size fits even a 32-bit size_t.
  pImage->_pixels.assign(std::size_t{iWidth} * iHeight * bytesPerPixel, 0);
  return pImage;
}

bool VyrPixelImage::SetFormat(int iFormat) {
  const int bytesPerPixel = BytesPerPixel(iFormat);
  // No pixel is converted here. A 2 x 2 RGB image holds 12 bytes, so gray (4) and RGBA (16) are
  // both refused.
  if (bytesPerPixel == 0 || _pixels.size() != std::size_t{_width} * _height * bytesPerPixel) return false;
  _format = iFormat;
  return true;
}

VyrPixelImage* VyrPixelImage::CreateConvertedCopy() const {
  if (_pixels.empty()) return nullptr;
  auto* pCopy = new VyrPixelImage();
  pCopy->_width = _width;
  pCopy->_height = _height;
  pCopy->_format = kFormatRGBA;
  const std::size_t count = std::size_t{_width} * _height;
  pCopy->_pixels.resize(count * 4);
  const int bytesPerPixel = BytesPerPixel(_format);
  const unsigned char* pFrom = _pixels.data();
  unsigned char* pTo = pCopy->_pixels.data();
  // The two pointers advance by their own pixel sizes, so one loop serves all three source
  // formats; an RGBA source keeps its opacity.
  for (std::size_t i = 0; i < count; ++i, pFrom += bytesPerPixel, pTo += 4) {
    if (bytesPerPixel == 1) {
      pTo[0] = pTo[1] = pTo[2] = pFrom[0];
      pTo[3] = 255;
    } else {
      pTo[0] = pFrom[0];
      pTo[1] = pFrom[1];
      pTo[2] = pFrom[2];
      pTo[3] = bytesPerPixel == 4 ? pFrom[3] : 255;
    }
  }
  return pCopy;
}

VyrPixelImageKind VyrSniffPixelImage(const unsigned char* ipBytes, std::size_t iByteCount) {
  if (!ipBytes) return VyrPixelImageKind::Unknown;
  static constexpr unsigned char kPNG[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Each length test comes before the bytes are looked at, so short or empty data falls through to
  // Unknown.
  if (iByteCount >= sizeof kPNG && std::equal(kPNG, kPNG + sizeof kPNG, ipBytes)) return VyrPixelImageKind::PNG;
  if (iByteCount >= 3 && ipBytes[0] == 0xFF && ipBytes[1] == 0xD8 && ipBytes[2] == 0xFF)
    return VyrPixelImageKind::JPEG;
  if (iByteCount >= 2 && ipBytes[0] == 'B' && ipBytes[1] == 'M') return VyrPixelImageKind::BMP;
  return VyrPixelImageKind::Unknown;
}

// One counter can serve several images. With 100 left, taking 60 leaves 40; asking for 50 then
// fails and empties it, so a later request for 10 fails too.
bool VyrTakePixelWork(std::uint64_t* iopWorkLeft, std::uint64_t iPixels) {
  if (!iopWorkLeft) return true;
  if (iPixels <= *iopWorkLeft) {
    *iopWorkLeft -= iPixels;
    return true;
  }
  *iopWorkLeft = 0;
  VYR_REPORT("iPixels <= *iopWorkLeft");
  return false;
}

VyrPixelImage* ReadMemoryPixelImage(const unsigned char* ipBytes, std::size_t iByteCount, std::uint64_t iMaxPixels,
                                    std::uint64_t* iopWorkLeft) {
  switch (VyrSniffPixelImage(ipBytes, iByteCount)) {
    case VyrPixelImageKind::PNG: return ReadMemoryPNGPixelImage(ipBytes, iByteCount, 0, iMaxPixels, iopWorkLeft);
    case VyrPixelImageKind::JPEG: return ReadMemoryJPEGPixelImage(ipBytes, iByteCount, 0, iMaxPixels, iopWorkLeft);
    case VyrPixelImageKind::BMP: return ReadMemBMPPixelImage(ipBytes, iByteCount, 0, iMaxPixels, iopWorkLeft);
    case VyrPixelImageKind::Unknown: break;
  }
  VYR_REPORT("image data of a known kind (PNG, JPEG or BMP)");
  return nullptr;
}

VyrPixelImage* VyrPixelImage::CreateFromFile(const char* ipPath, int, int, std::uint64_t iMaxPixels) {
  if (!VYR_CHECK(ipPath)) return nullptr;
  // One open, without waiting: a FIFO or a device is never read.
  VyrReadOnlyFile file;
  if (file.Open(ipPath) != VyrFileOpenStatus::Opened) return nullptr;
  std::string bytes;
  if (!VYR_CHECK(file.ReadAll(kMaxFileBytes, bytes))) return nullptr;
  // No work counter is passed, so iMaxPixels is the caller's only bound here. The decoder reads
  // straight from bytes, which must outlive the call.
  return ReadMemoryPixelImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), iMaxPixels);
}
