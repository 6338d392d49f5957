#pragma once
// Pixel images of the host layer: a reference-counted block of pixels and
// the readers that make one from PNG, JPEG or BMP data.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../core/VyrObject.h"

/// A decoded bitmap: width, height, a pixel format and the pixel bytes,
/// row after row with no padding. Reference counted; the readers give a
/// new image with one reference held by the caller.
class VyrPixelImage : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPixelImage)
public:
  /// Pixel format codes.
  static constexpr int kFormatGray = 0;  ///< one byte per pixel
  static constexpr int kFormatRGB = 2;   ///< red, green, blue
  static constexpr int kFormatRGBA = 3;  ///< red, green, blue, opacity (0 to 255)

  /// The largest side and pixel count any reader accepts; a larger declared
  /// size is refused before anything is allocated.
  static constexpr std::uint32_t kMaxSide = 65535;
  static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

  /// A new image of that size and format with every byte 0, or null after a
  /// failed check when the size is 0, past kMaxSide or past iMaxPixels
  /// (itself capped at kMaxPixels), or the format is unknown.
  static VyrPixelImage* Create(std::uint32_t iWidth, std::uint32_t iHeight, int iFormat,
                               std::uint64_t iMaxPixels = kMaxPixels);
  /// Reads a PNG, JPEG or BMP file, told by its first bytes, through one
  /// open (VyrReadOnlyFile); null when the file cannot be read, is not a
  /// regular file, is larger than kMaxFileBytes, is of another kind or
  /// does not decode.
  static VyrPixelImage* CreateFromFile(const char* ipPath, int iReadOnly, int iReserved,
                                       std::uint64_t iMaxPixels = kMaxPixels);
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{256} << 20;

  std::uint32_t GetWidth() const { return _width; }
  std::uint32_t GetHeight() const { return _height; }
  int GetFormat() const { return _format; }
  /// Changes the format code; only a code whose pixel size matches the
  /// bytes held is taken (answers false otherwise).
  bool SetFormat(int iFormat);
  static int BytesPerPixel(int iFormat);
  /// The pixel bytes, null when there are none.
  unsigned char* GetPixels() { return _pixels.empty() ? nullptr : _pixels.data(); }
  const unsigned char* GetPixels() const { return _pixels.empty() ? nullptr : _pixels.data(); }
  std::size_t GetByteCount() const { return _pixels.size(); }
  /// A new image of the same pixels with four bytes per pixel, the fourth
  /// being opacity (grey and colour pixels become opaque); null when this
  /// image has no pixels.
  VyrPixelImage* CreateConvertedCopy() const;

private:
  VyrPixelImage() = default;
  std::uint32_t _width = 0;
  std::uint32_t _height = 0;
  int _format = kFormatRGBA;
  std::vector<unsigned char> _pixels;
};

/// Readers of image data in memory. Each gives a new image, or null after a
/// failed check when the data is damaged, truncated, of a size past the
/// limits or of a size its bytes cannot hold. iMaxPixels lowers the pixel
/// limit (a host's budget); iReadOnly is kept for the host's signature.
/// iopWorkLeft, when given, is the decode work the caller allows (see
/// VyrTakePixelWork): each reader takes the declared pixels before it
/// allocates them, a progressive JPEG again for each scan.
VyrPixelImage* ReadMemoryPNGPixelImage(const unsigned char* ipBytes, std::size_t iByteCount, int iReadOnly,
                                       std::uint64_t iMaxPixels = VyrPixelImage::kMaxPixels,
    std::uint64_t* iopWorkLeft = nullptr);
VyrPixelImage* ReadMemoryJPEGPixelImage(const unsigned char* ipBytes, std::size_t iByteCount, int iReadOnly,
                                        std::uint64_t iMaxPixels = VyrPixelImage::kMaxPixels,
    std::uint64_t* iopWorkLeft = nullptr);
VyrPixelImage* ReadMemBMPPixelImage(const unsigned char* ipBytes, std::size_t iByteCount, int iReadOnly,
                                    std::uint64_t iMaxPixels = VyrPixelImage::kMaxPixels,
    std::uint64_t* iopWorkLeft = nullptr);

/// Which reader the first bytes of image data call for.
enum class VyrPixelImageKind { Unknown, PNG, JPEG, BMP };
VyrPixelImageKind VyrSniffPixelImage(const unsigned char* ipBytes, std::size_t iByteCount);
/// Reads data of any of the three kinds, told by its first bytes.
VyrPixelImage* ReadMemoryPixelImage(const unsigned char* ipBytes, std::size_t iByteCount,
                                    std::uint64_t iMaxPixels = VyrPixelImage::kMaxPixels,
                                    std::uint64_t* iopWorkLeft = nullptr);

/// Takes iPixels of decode work from *iopWorkLeft (no bound when it is
/// null). When they do not fit, the work left becomes 0 and the answer is
/// false after a failed check.
bool VyrTakePixelWork(std::uint64_t* iopWorkLeft, std::uint64_t iPixels);

/// Checks a declared size against the limits of a reader: sides from 1 to
/// kMaxSide, a pixel count within iMaxPixels and kMaxPixels, and at most
/// iPixelsPerByte pixels for each byte of the data (the best compression
/// the format allows), so that a few bytes cannot claim a huge image.
/// False after a failed check.
bool VyrPixelImageSizeAllowed(std::uint64_t iWidth, std::uint64_t iHeight, std::uint64_t iMaxPixels,
                              std::size_t iByteCount, std::uint64_t iPixelsPerByte);
