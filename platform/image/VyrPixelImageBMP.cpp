// BMP data: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel, bit-field
// masks, and the run-length forms of 4 and 8 bits. Every read is checked
// against the buffer and the declared size against the limits before the
// pixels are allocated.

#include <array>
#include <cstdint>

#include "../core/VyrCheck.h"
#include "VyrPixelImage.h"

namespace {

// Decodes BMP data into a new RGBA image, whatever the bit depth of the source. ReadHeader gathers
// sizes, masks and palette into a BMPHeader, ValidKind refuses combinations the decoders do not
// handle, and ReadMemBMPPixelImage checks the size and takes the work before it allocates.
// ReadUncompressed or ReadRunLength then fills the pixels, both placing rows through RowOf. The
// uncompressed path relies on RowsFit having checked the whole pixel area beforehand, while the
// run-length path checks as it goes, since its length is not known in advance.
constexpr std::uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// Uncompressed data holds at most 8 pixels a byte (1 bit each); a
// run-length skip moves over up to 255 rows in four bytes.
constexpr std::uint64_t kUncompressedPixelsPerByte = 8;
// Such a skip in an image 256 pixels wide passes 255 * 256 = 65,280 pixels, or 16,320 a byte, just
// within this bound.
constexpr std::uint64_t kRunLengthPixelsPerByte = 16384;

// Little-endian reads that answer false past the end of the buffer.
class ByteReader {
public:
  ByteReader(const unsigned char* ipBytes, std::size_t iCount) : _pBytes(ipBytes), _count(iCount) {}
  // Subtracting from the count avoids the sum iAt + iLength, which could wrap. With 20 bytes, a
  // read of 4 at 18 fails because only 2 remain.
  bool Has(std::size_t iAt, std::size_t iLength) const { return iAt <= _count && iLength <= _count - iAt; }
  bool U8(std::size_t iAt, std::uint32_t& oValue) const { return Read(iAt, 1, oValue); }
  bool U16(std::size_t iAt, std::uint32_t& oValue) const { return Read(iAt, 2, oValue); }
  bool U24(std::size_t iAt, std::uint32_t& oValue) const { return Read(iAt, 3, oValue); }
  bool U32(std::size_t iAt, std::uint32_t& oValue) const { return Read(iAt, 4, oValue); }
  std::size_t Size() const { return _count; }

private:
  // The lowest byte comes first, so 0x34 0x12 reads as 0x1234. On failure oValue is left
  // untouched, which is why callers that ignore the answer set it to 0 beforehand.
  bool Read(std::size_t iAt, std::size_t iLength, std::uint32_t& oValue) const {
    if (!Has(iAt, iLength)) return false;
    oValue = 0;
    for (std::size_t i = 0; i < iLength; ++i) oValue |= std::uint32_t{_pBytes[iAt + i]} << (8 * i);
    return true;
  }
  const unsigned char* _pBytes;
  std::size_t _count;
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t maximum = 0;

  explicit Channel(std::uint32_t iMask = 0) : mask(iMask) {
    // A zero mask means the channel is absent; without this return the loop below would find no
    // set bit to stop at.
    if (!mask) return;
    while (!((mask >> shift) & 1u)) ++shift;
    // Mask 0x7C00 gives shift 10 and maximum 31.
    maximum = mask >> shift;
  }
  unsigned char Of(std::uint32_t iPixel, unsigned char iAbsent) const {
    if (!mask) return iAbsent;
    // Scales so that a full field becomes 255: in a 5-bit channel 31 gives 255 and 16 gives 16 *
    // 255 / 31 = 131.
    return static_cast<unsigned char>(((iPixel & mask) >> shift) * 255 / maximum);
  }
};

struct BMPHeader {
  std::uint32_t dataOffset = 0;
  std::uint32_t headerSize = 0;
  // Sizes are kept in 64 bits so that even the lowest 32-bit height can be negated without
  // overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows top to bottom
  std::uint32_t bitCount = 0;
  std::uint32_t compression = kRGB;
  std::uint32_t coloursUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, opacity
  // Colours are packed with red in the lowest byte and opacity in the highest, the order PutColour
  // writes out.
  std::array<std::uint32_t, 256> palette{};
  std::uint32_t paletteSize = 0;
};

bool ReadMasks(const ByteReader& iReader, std::size_t iAt, int iCount, BMPHeader& ioHeader) {
  for (int i = 0; i < iCount; ++i)
    if (!iReader.U32(iAt + 4 * i, ioHeader.masks[i])) return false;
  return true;
}

// The file header, the information header, the masks and the palette.
bool ReadHeader(const ByteReader& iReader, BMPHeader& oHeader) {
  if (!VYR_CHECK(iReader.U32(10, oHeader.dataOffset) && iReader.U32(14, oHeader.headerSize))) return false;
  std::uint32_t value = 0;
  // The palette follows the 14-byte file header and the information header, unless masks come
  // between them.
  std::size_t paletteAt = 14 + std::size_t{oHeader.headerSize};
  int paletteEntryBytes = 4;
  // The short header has 16-bit unsigned sizes and no compression field, so compression stays
  // kRGB, rows run bottom to top, and palette entries take 3 bytes.
  if (oHeader.headerSize == 12) {
    std::uint32_t width = 0, height = 0;
    if (!VYR_CHECK(iReader.U16(18, width) && iReader.U16(20, height) && iReader.U16(24, oHeader.bitCount)))
      return false;
    oHeader.width = width;
    oHeader.height = height;
    paletteEntryBytes = 3;
  } else {
    if (!VYR_CHECK(oHeader.headerSize >= 40 && oHeader.headerSize <= 124)) return false;
    std::uint32_t width = 0, height = 0;
    if (!VYR_CHECK(iReader.U32(18, width) && iReader.U32(22, height) && iReader.U16(28, oHeader.bitCount) &&
                   iReader.U32(30, oHeader.compression) && iReader.U32(46, oHeader.coloursUsed)))
      return false;
    // The casts bring back the sign: a stored height of 0xFFFFFFF6 becomes -10, ten rows from the
    // top down. A negative width is refused by ReadMemBMPPixelImage.
    oHeader.width = static_cast<std::int32_t>(width);
    oHeader.height = static_cast<std::int32_t>(height);
    const bool fields = oHeader.compression == kBitFields || oHeader.compression == kAlphaBitFields;
    if (fields) {
      // Masks inside a longer header, or just after a 40-byte one.
      const int count = oHeader.compression == kAlphaBitFields || oHeader.headerSize >= 56 ? 4 : 3;
      if (!VYR_CHECK(ReadMasks(iReader, 54, count, oHeader))) return false;
      // Three masks after a 40-byte header move the palette from offset 54 to 66.
      if (oHeader.headerSize == 40) paletteAt += 4 * count;
    } else if (oHeader.headerSize >= 56 && iReader.U32(66, value)) {
      oHeader.masks[3] = value;  // an opacity mask beside plain pixels
    }
  }
  if (oHeader.bitCount <= 8) {
    // A count of 0 stands for the full palette of the depth, 16 entries at 4 bits. The limit of
    // 256 below keeps writes inside the palette array.
    oHeader.paletteSize = oHeader.coloursUsed ? oHeader.coloursUsed : 1u << oHeader.bitCount;
    if (!VYR_CHECK(oHeader.paletteSize <= 256)) return false;
    for (std::uint32_t i = 0; i < oHeader.paletteSize; ++i) {
      const std::size_t at = paletteAt + std::size_t{i} * paletteEntryBytes;
      // Only the three colour bytes are needed, stored blue, green, red; the fourth byte of a
      // longer entry is ignored and opacity set to 255.
      if (!VYR_CHECK(iReader.Has(at, 3))) return false;
      std::uint32_t b = 0, g = 0, r = 0;
      iReader.U8(at, b);
      iReader.U8(at + 1, g);
      iReader.U8(at + 2, r);
      oHeader.palette[i] = r | g << 8 | b << 16 | 0xFF000000u;
    }
  }
  return true;
}

// Must pass before any pixel is decoded: ReadHeader accepts depths such as 0 or 3, and the
// decoders assume those listed here. Run-length data is taken only with rows from bottom to top.
bool ValidKind(const BMPHeader& iHeader) {
  switch (iHeader.compression) {
    case kRGB:
      return iHeader.bitCount == 1 || iHeader.bitCount == 4 || iHeader.bitCount == 8 || iHeader.bitCount == 16 ||
             iHeader.bitCount == 24 || iHeader.bitCount == 32;
    case kRLE8: return iHeader.bitCount == 8 && iHeader.height > 0;
    case kRLE4: return iHeader.bitCount == 4 && iHeader.height > 0;
    case kBitFields:
    case kAlphaBitFields: return iHeader.bitCount == 16 || iHeader.bitCount == 32;
    default: return false;
  }
}

void PutColour(unsigned char* opPixel, std::uint32_t iColour) {
  opPixel[0] = static_cast<unsigned char>(iColour);
  opPixel[1] = static_cast<unsigned char>(iColour >> 8);
  opPixel[2] = static_cast<unsigned char>(iColour >> 16);
  opPixel[3] = static_cast<unsigned char>(iColour >> 24);
}

// The pixels of the file's row iFileRow go to the image row they show.
unsigned char* RowOf(VyrPixelImage& ioImage, const BMPHeader& iHeader, std::uint32_t iFileRow) {
  const std::uint32_t height = ioImage.GetHeight();
  // With 10 rows stored bottom to top, file row 0 lands in image row 9. iFileRow must be below the
  // height, or the subtraction wraps.
  const std::uint32_t imageRow = iHeader.height < 0 ? iFileRow : height - 1 - iFileRow;
  return ioImage.GetPixels() + std::size_t{imageRow} * ioImage.GetWidth() * 4;
}

// Rows are padded to whole 32-bit words; the last needs only its pixels.
std::size_t StrideOf(const BMPHeader& iHeader, std::uint64_t iWidth) {
  // Five pixels of 24 bits are 120 bits, so (120 + 31) / 32 = 4 words, 16 bytes.
  return static_cast<std::size_t>((iWidth * iHeader.bitCount + 31) / 32 * 4);
}

// Whether the data holds every row an uncompressed image of that size
// needs at its bit depth; asked before the pixels are allocated.
bool RowsFit(const ByteReader& iReader, const BMPHeader& iHeader, std::uint64_t iWidth, std::uint64_t iHeight) {
  const std::size_t lastRow = static_cast<std::size_t>((iWidth * iHeader.bitCount + 7) / 8);
  // Needs a height of at least 1 and sides already within the limits, so that the product stays
  // small. Three pixels by two rows at 24 bits need 12 + 9 = 21 bytes.
  return VYR_CHECK(iReader.Has(iHeader.dataOffset, StrideOf(iHeader, iWidth) * (iHeight - 1) + lastRow));
}

bool ReadUncompressed(const ByteReader& iReader, const BMPHeader& iHeader, VyrPixelImage& ioImage) {
  const std::uint32_t width = ioImage.GetWidth(), height = ioImage.GetHeight();
  const std::size_t stride = StrideOf(iHeader, width);
  std::array<std::uint32_t, 4> masks = iHeader.masks;
  // Plain 16-bit and 32-bit pixels have fixed colour positions; only the opacity mask, if the
  // header gave one, is kept.
  if (iHeader.compression == kRGB && iHeader.bitCount == 16) masks = {0x7C00, 0x03E0, 0x001F, masks[3]};
  if (iHeader.compression == kRGB && iHeader.bitCount == 32) masks = {0xFF0000, 0xFF00, 0xFF, masks[3]};
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), opacity(masks[3]);
  const std::uint32_t bytesPerPixel = iHeader.bitCount / 8;
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::size_t rowAt = iHeader.dataOffset + stride * row;
    unsigned char* pOut = RowOf(ioImage, iHeader, row);
    for (std::uint32_t x = 0; x < width; ++x, pOut += 4) {
      std::uint32_t value = 0;
      if (iHeader.bitCount <= 8) {
        const std::size_t bit = std::size_t{x} * iHeader.bitCount;
        iReader.U8(rowAt + bit / 8, value);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so byte
        // 1 is shifted by 8 - 4 - 4 = 0 and gives its low half.
        value = (value >> (8 - iHeader.bitCount - bit % 8)) & ((1u << iHeader.bitCount) - 1);
        // An index past the palette shows as opaque black instead of failing the image.
        PutColour(pOut, value < iHeader.paletteSize ? iHeader.palette[value] : 0xFF000000u);
      } else if (iHeader.bitCount == 24) {
        iReader.U24(rowAt + std::size_t{x} * 3, value);
        // Blue is the lowest byte in the file, so red and blue change places.
        PutColour(pOut, (value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16 | 0xFF000000u);
      } else {
        bytesPerPixel == 2 ? iReader.U16(rowAt + std::size_t{x} * 2, value)
                           : iReader.U32(rowAt + std::size_t{x} * 4, value);
        pOut[0] = red.Of(value, 0);
        pOut[1] = green.Of(value, 0);
        pOut[2] = blue.Of(value, 0);
        pOut[3] = opacity.Of(value, 255);
      }
    }
  }
  return true;
}

// Run-length data: pairs of count and colour, and escapes for the end of a
// line, the end of the image, a skip and a stretch of literal pixels.
// Pixels never written stay transparent.
bool ReadRunLength(const ByteReader& iReader, const BMPHeader& iHeader, VyrPixelImage& ioImage) {
  const std::uint32_t width = ioImage.GetWidth(), height = ioImage.GetHeight();
  const bool four = iHeader.compression == kRLE4;
  std::size_t at = iHeader.dataOffset;
  std::uint64_t x = 0, y = 0;
  // Pixels outside the image are dropped but still move x, so a long literal stretch is clipped at
  // the right edge and does not wrap to the next row.
  auto put = [&](std::uint32_t iIndex) {
    if (x < width && y < height)
      PutColour(RowOf(ioImage, iHeader, static_cast<std::uint32_t>(y)) + x * 4,
                iIndex < iHeader.paletteSize ? iHeader.palette[iIndex] : 0xFF000000u);
    ++x;
  };
  // Each pass consumes at least two bytes or fails, so damaged data cannot keep the loop going.
  // Filling a row does not end it; only an escape changes y.
  while (y < height) {
    std::uint32_t count = 0, value = 0;
    if (!VYR_CHECK(iReader.U8(at, count) && iReader.U8(at + 1, value))) return false;
    at += 2;
    if (count > 0) {
      // At 4 bits the two halves of the byte alternate: count 5 with 0x3A writes 3, A, 3, A, 3.
      for (std::uint32_t i = 0; i < count && x < width; ++i) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the image
      return true;
    } else if (value == 2) {  // skip right and up
      std::uint32_t dx = 0, dy = 0;
      if (!VYR_CHECK(iReader.U8(at, dx) && iReader.U8(at + 1, dy))) return false;
      at += 2;
      // The skip may leave the image on either side; put then ignores pixels past the width, and
      // the loop ends once y reaches the height.
      x += dx;
      y += dy;
    } else {  // literal pixels, padded to a whole word
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (!VYR_CHECK(iReader.Has(at, bytes))) return false;
      for (std::uint32_t i = 0; i < value; ++i) {
        std::uint32_t byte = 0;
        iReader.U8(at + (four ? i / 2 : i), byte);
        put(four ? (i % 2 ? byte & 0xF : byte >> 4) : byte);
      }
      // Five literal pixels at 4 bits fill 3 bytes, and the next pair starts after 4.
      at += (bytes + 1) & ~std::size_t{1};
    }
  }
  return true;
}

}  // namespace

VyrPixelImage* ReadMemBMPPixelImage(const unsigned char* ipBytes, std::size_t iByteCount, int,
                                    std::uint64_t iMaxPixels, std::uint64_t* iopWorkLeft) {
  if (!VYR_CHECK(ipBytes && iByteCount >= 2 && ipBytes[0] == 'B' && ipBytes[1] == 'M')) return nullptr;
  const ByteReader reader(ipBytes, iByteCount);
  BMPHeader header;
  if (!ReadHeader(reader, header) || !VYR_CHECK(ValidKind(header))) return nullptr;
  const std::int64_t height = header.height < 0 ? -header.height : header.height;
  const bool runLength = header.compression == kRLE8 || header.compression == kRLE4;
  // Both sizes must be positive before the casts to unsigned below and before RowsFit subtracts 1
  // from the height.
  if (!VYR_CHECK(header.width > 0 && height > 0)) return nullptr;
  // The order matters: the size limits keep the later products small, and work is taken last, so
  // data refused by the earlier tests costs the caller nothing.
  if (!VyrPixelImageSizeAllowed(static_cast<std::uint64_t>(header.width), static_cast<std::uint64_t>(height),
                                iMaxPixels, iByteCount,
                                runLength ? kRunLengthPixelsPerByte : kUncompressedPixelsPerByte) ||
      (!runLength && !RowsFit(reader, header, static_cast<std::uint64_t>(header.width), height)) ||
      !VyrTakePixelWork(iopWorkLeft, static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(height)))
    return nullptr;
  VyrSmartPtr<VyrPixelImage> sImage = VyrSmartPtr<VyrPixelImage>::Adopt(
      VyrPixelImage::Create(static_cast<std::uint32_t>(header.width), static_cast<std::uint32_t>(height),
                            VyrPixelImage::kFormatRGBA, iMaxPixels));
  if (!sImage) return nullptr;
  const bool read = runLength ? ReadRunLength(reader, header, *sImage) : ReadUncompressed(reader, header, *sImage);
  // A failed run-length read drops the partly filled image with sImage; on success the caller
  // receives its reference.
  return read ? sImage.Detach() : nullptr;
}
