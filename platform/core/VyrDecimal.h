#pragma once
// Tells overflow from underflow after std::from_chars answered "out of range",
// which it does for both without giving a value.

#include <algorithm>
#include <charconv>
#include <string_view>

/// True when the decimal number text (sign, digits, optional point and
/// fraction, optional exponent, as from_chars consumed it) is too small for
/// a double rather than too large: the decimal position of its first
/// significant digit plus its exponent is negative. Text without a
/// significant digit counts as small.
inline bool VyrDecimalUnderflows(std::string_view iNumber) {
  std::size_t exponentAt = iNumber.find_first_of("eE");
  std::string_view mantissa = iNumber.substr(0, exponentAt);
  long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = iNumber.substr(exponentAt + 1);
    bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    // Exponents past any double's range are clamped; only the sign matters then.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc() ||
        exponent > 100000)
      exponent = 100000;
    if (negative) exponent = -exponent;
  }
  auto isDigit = [](char iChar) { return iChar >= '0' && iChar <= '9'; };
  long integerDigits = std::count_if(mantissa.begin(), std::find(mantissa.begin(), mantissa.end(), '.'), isDigit);
  long index = 0;  // of the digit among all digits of the mantissa
  for (char c : mantissa) {
    if (!isDigit(c)) continue;
    if (c != '0') return integerDigits - index - 1 + exponent < 0;
    ++index;
  }
  return true;
}
