#pragma once
// Tiny images made in code for the image tests: PNG and JPEG through their
// libraries, BMP field by field, and the SVG snippets that carry them.

#include <png.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/VyrUnicodeString.h"

namespace images_fixture {

/// Red, green, blue, opacity, row after row.
using Rgba = std::vector<unsigned char>;

inline Rgba Solid(int iWidth, int iHeight, unsigned char iR, unsigned char iG, unsigned char iB,
                  unsigned char iA = 255) {
  Rgba pixels;
  for (int i = 0; i < iWidth * iHeight; ++i) pixels.insert(pixels.end(), {iR, iG, iB, iA});
  return pixels;
}

inline std::string EncodePNG(int iWidth, int iHeight, const Rgba& iPixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(iWidth);
  image.height = static_cast<png_uint_32>(iHeight);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, iPixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, iPixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

/// An RGB JPEG of the colour part of the pixels, at best quality; a
/// progressive one in the library's usual scans when asked.
inline std::string EncodeJPEG(int iWidth, int iHeight, const Rgba& iPixels, bool iProgressive = false) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* pBuffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &pBuffer, &size);
  info.image_width = static_cast<JDIMENSION>(iWidth);
  info.image_height = static_cast<JDIMENSION>(iHeight);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (iProgressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(iWidth) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < iWidth; ++x)
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = iPixels[(info.next_scanline * iWidth + x) * 4 + c];
    JSAMPROW pRow = row.data();
    jpeg_write_scanlines(&info, &pRow, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(pBuffer), size);
  jpeg_destroy_compress(&info);
  std::free(pBuffer);
  return bytes;
}

inline void PutU16(std::string& ioBytes, std::uint32_t iValue) {
  ioBytes += static_cast<char>(iValue & 0xFF);
  ioBytes += static_cast<char>(iValue >> 8 & 0xFF);
}
inline void PutU32(std::string& ioBytes, std::uint32_t iValue) {
  PutU16(ioBytes, iValue & 0xFFFF);
  PutU16(ioBytes, iValue >> 16);
}

/// The 14-byte file header and the 40-byte information header.
inline std::string BMPHeaders(std::int32_t iWidth, std::int32_t iHeight, int iBitCount, std::uint32_t iCompression,
                              std::uint32_t iPaletteSize, std::uint32_t iDataSize) {
  std::string bytes = "BM";
  const std::uint32_t dataOffset = 14 + 40 + iPaletteSize * 4;
  PutU32(bytes, dataOffset + iDataSize);  // file size
  PutU32(bytes, 0);                       // reserved
  PutU32(bytes, dataOffset);              // where the pixels start
  PutU32(bytes, 40);                      // information header size
  PutU32(bytes, static_cast<std::uint32_t>(iWidth));
  PutU32(bytes, static_cast<std::uint32_t>(iHeight));  // positive: bottom row first
  PutU16(bytes, 1);                                    // planes
  PutU16(bytes, static_cast<std::uint32_t>(iBitCount));
  PutU32(bytes, iCompression);
  PutU32(bytes, iDataSize);
  PutU32(bytes, 2835);  // 72 dots per inch, horizontally
  PutU32(bytes, 2835);  // and vertically
  PutU32(bytes, iPaletteSize);
  PutU32(bytes, 0);  // important colours: all
  return bytes;
}

/// An uncompressed 24-bit BMP, rows bottom first, each padded to 4 bytes.
inline std::string EncodeBMP(int iWidth, int iHeight, const Rgba& iPixels) {
  const int stride = (iWidth * 3 + 3) / 4 * 4;
  std::string bytes = BMPHeaders(iWidth, iHeight, 24, 0, 0, static_cast<std::uint32_t>(stride * iHeight));
  for (int y = iHeight - 1; y >= 0; --y) {
    for (int x = 0; x < iWidth; ++x) {
      const unsigned char* p = &iPixels[(y * iWidth + x) * 4];
      bytes += static_cast<char>(p[2]);  // blue, green, red
      bytes += static_cast<char>(p[1]);
      bytes += static_cast<char>(p[0]);
    }
    bytes.append(static_cast<std::size_t>(stride - iWidth * 3), '\0');
  }
  return bytes;
}

inline std::string Base64(const std::string& iBytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  for (; i + 2 < iBytes.size(); i += 3) {
    const std::uint32_t group = std::uint32_t(std::uint8_t(iBytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(iBytes[i + 1])) << 8 | std::uint8_t(iBytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[group >> shift & 63];
  }
  if (i < iBytes.size()) {
    std::uint32_t group = std::uint32_t(std::uint8_t(iBytes[i])) << 16;
    if (i + 1 < iBytes.size()) group |= std::uint32_t(std::uint8_t(iBytes[i + 1])) << 8;
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += i + 1 < iBytes.size() ? kAlphabet[group >> 6 & 63] : '=';
    text += '=';
  }
  return text;
}

/// An svg root of 100 by 100 holding the markup.
inline std::string Document(const std::string& iBody) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
         R"(width="100" height="100">)" +
         iBody + "</svg>";
}

/// An image element with the attributes and the reference.
inline std::string Image(const std::string& iHref, const std::string& iAttributes = R"(width="10" height="10")") {
  return "<image " + iAttributes + " xlink:href=\"" + iHref + "\"/>";
}

}  // namespace images_fixture
