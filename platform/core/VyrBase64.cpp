/*
 * Decodes by looking characters up in a table built at compile time and packing four 6-bit values
 * into three bytes. Trailing padding is stripped first, so a shorter last group is finished after
 * the loop.
 */
#include "VyrBase64.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

constexpr std::array<std::int8_t, 256> BuildAlphabet() {
  std::array<std::int8_t, 256> values{};
  // -1 marks characters outside the alphabet, "=" included, so padding in the middle fails the
  // same test.
  for (auto& value : values) value = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}

constexpr std::array<std::int8_t, 256> kValues = BuildAlphabet();

}  // namespace

unsigned char* VyrBase64::Decode(const char* ipText, std::size_t iLength, std::size_t& oByteCount) {
  oByteCount = 0;
  if (!ipText) return nullptr;
  // Up to two "=" close the text; nothing may follow them.
  std::size_t length = iLength;
  for (int i = 0; i < 2 && length > 0 && ipText[length - 1] == '='; ++i) --length;
  if (length == 0 || length % 4 == 1) return nullptr;
  // Padded text must fill whole groups: "QQ==" and bare "QQ" pass, "QQ=" does not.
  if (iLength != length && iLength % 4 != 0) return nullptr;
  // The extra two bytes hold a partial last group: 7 characters reserve 5 bytes and yield 5.
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[length / 4 * 3 + 2]);
  std::size_t count = 0;
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::int8_t value = kValues[static_cast<unsigned char>(ipText[i])];
    if (value < 0) return nullptr;
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (i % 4 == 3) {
      bytes[count++] = static_cast<unsigned char>(group >> 16);
      bytes[count++] = static_cast<unsigned char>(group >> 8);
      bytes[count++] = static_cast<unsigned char>(group);
      group = 0;
    }
  }
  // A last group of two or three characters gives one or two bytes.
  if (length % 4 == 2) bytes[count++] = static_cast<unsigned char>(group >> 4);
  // Three characters carry 18 bits; the shifts by 10 and 2 take the upper 16 and drop the last
  // two.
  if (length % 4 == 3) {
    bytes[count++] = static_cast<unsigned char>(group >> 10);
    bytes[count++] = static_cast<unsigned char>(group >> 2);
  }
  oByteCount = count;
  return bytes.release();
}
