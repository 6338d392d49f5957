#pragma once
// Base64 decoding of the host layer.

#include <cstddef>

/// The base64 codec of the host: standard alphabet, "=" padding.
class VyrBase64 {
public:
  /// Decodes iLength characters of ipText into a new buffer (free it with
  /// delete[]), its size in oByteCount. Null, with oByteCount 0, when the
  /// text holds a character outside the alphabet, padding before its end,
  /// a length that is not whole groups of four (padding may be left out)
  /// or nothing at all.
  static unsigned char* Decode(const char* ipText, std::size_t iLength, std::size_t& oByteCount);
};
