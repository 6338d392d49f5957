/*
 * Turns the text of a CSS colour into four channels between 0 and 1. The text is trimmed and
 * lower-cased first, and the later steps rely on that. It is then tried as a transparent word, a
 * hex form, a colour keyword and finally a function with its components in parentheses. The hex
 * and function readers work in a local array and copy it out at the end, so a failure halfway
 * leaves the caller's colour alone.
 */
#include "CssColour.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "VyrMMediaSVGInterpreter.h"

namespace {

std::string Lower(std::string_view iText) {
  std::string text;
  for (char c : iText)
    if (c != ' ' || !text.empty()) text += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Knows lower-case letters only, because the text has been through Lower; -1 marks any other
// character.
int HexValue(char iChar) {
  if (iChar >= '0' && iChar <= '9') return iChar - '0';
  if (iChar >= 'a' && iChar <= 'f') return iChar - 'a' + 10;
  return -1;
}

bool ReadHex(const std::string& iDigits, double oRGBA[4]) {
  const std::size_t count = iDigits.size();
  if (count != 3 && count != 4 && count != 6 && count != 8) return false;
  for (char c : iDigits)
    if (HexValue(c) < 0) return false;
  const bool shortForm = count <= 4;
  double rgba[4] = {0, 0, 0, 1};
  // With 3 or 6 digits the loop stops before alpha, which keeps its initial 1.
  for (std::size_t channel = 0; channel < (count == 3 || count == 6 ? 3u : 4u); ++channel) {
    // Multiplying by 17 doubles a digit: in "#f80", f gives 15 * 17 = 255 and 8 gives 136, the
    // same as "ff" and "88".
    const int value = shortForm ? HexValue(iDigits[channel]) * 17
                                : HexValue(iDigits[2 * channel]) * 16 + HexValue(iDigits[2 * channel + 1]);
    rgba[channel] = value / 255.0;
  }
  std::copy(rgba, rgba + 4, oRGBA);
  return true;
}

// One component of a functional form: a number, or a percentage (of
// iPercentOf). False for anything else.
bool ReadComponent(const std::string& iText, double iPercentOf, double& oValue) {
  if (iText.empty()) return false;
  const bool percent = iText.back() == '%';
  const std::string number = percent ? iText.substr(0, iText.size() - 1) : iText;
  // The character check comes before the scan so that words such as "inf" or "nan" are refused,
  // while an exponent as in "1e2" may pass.
  if (number.empty() || number.find_first_not_of("0123456789.+-eE") != std::string::npos) return false;
  double value = 0.0;
  if (!VyrUnicodeString(number).ScanDouble(value) || !std::isfinite(value)) return false;
  // For "50%" this gives 127.5 with a base of 255 and 0.5 with a base of 1; a plain number ignores
  // the base.
  oValue = percent ? value / 100.0 * iPercentOf : value;
  return true;
}

// The components between the parentheses: split at commas, blanks and "/".
std::vector<std::string> Components(const std::string& iInside) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : iInside) {
    if (c == ',' || c == ' ' || c == '/' || c == '\t') {
      // Empty parts are dropped, so a comma followed by a blank counts as one separator.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

double Clamp01(double iValue) { return std::clamp(iValue, 0.0, 1.0); }

// The hue-to-channel step of the HSL conversion.
double HueChannel(double iLow, double iHigh, double iHue) {
  // Wraps the hue into 0 to 1, as callers add or subtract a third of a turn: -0.25 becomes 0.75.
  iHue -= std::floor(iHue);
  if (iHue * 6.0 < 1.0) return iLow + (iHigh - iLow) * iHue * 6.0;
  if (iHue * 2.0 < 1.0) return iHigh;
  if (iHue * 3.0 < 2.0) return iLow + (iHigh - iLow) * (2.0 / 3.0 - iHue) * 6.0;
  return iLow;
}

bool ReadFunction(const std::string& iName, const std::vector<std::string>& iParts, double oRGBA[4]) {
  if (iParts.size() != 3 && iParts.size() != 4) return false;
  double alpha = 1.0;
  if (iParts.size() == 4 && !ReadComponent(iParts[3], 1.0, alpha)) return false;
  double rgba[4] = {0, 0, 0, Clamp01(alpha)};
  if (iName == "rgb" || iName == "rgba") {
    for (int i = 0; i < 3; ++i) {
      double value = 0.0;
      if (!ReadComponent(iParts[i], 255.0, value)) return false;
      rgba[i] = Clamp01(value / 255.0);
    }
  } else if (iName == "hsl" || iName == "hsla") {
    double hue = 0.0, saturation = 0.0, lightness = 0.0;
    std::string hueText = iParts[0];
    // More than three characters are required so that the text is never empty when back() is
    // called below.
    if (hueText.size() > 3 && hueText.ends_with("deg")) hueText.resize(hueText.size() - 3);
    if (hueText.back() == '%' || !ReadComponent(hueText, 1.0, hue) ||
        iParts[1].back() != '%' || !ReadComponent(iParts[1], 1.0, saturation) ||
        iParts[2].back() != '%' || !ReadComponent(iParts[2], 1.0, lightness))
      return false;
    saturation = Clamp01(saturation);
    lightness = Clamp01(lightness);
    // For hsl(120, 100%, 50%) high is 0.5 * 2 = 1 and low is 0. The turn is 1/3, so green takes
    // high while red and blue come out at 0, which is pure green.
    const double high = lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    const double low = 2.0 * lightness - high;
    const double turn = hue / 360.0;
    rgba[0] = HueChannel(low, high, turn + 1.0 / 3.0);
    rgba[1] = HueChannel(low, high, turn);
    rgba[2] = HueChannel(low, high, turn - 1.0 / 3.0);
  } else {
    return false;
  }
  std::copy(rgba, rgba + 4, oRGBA);
  return true;
}

}  // namespace

bool VyrCliParseCssColour(std::string_view iText, double oRGBA[4]) {
  const std::string text = Lower(iText);
  if (text == "none" || text == "transparent") {
    std::fill(oRGBA, oRGBA + 4, 0.0);
    return true;
  }
  if (!text.empty() && text[0] == '#') return ReadHex(text.substr(1), oRGBA);
  unsigned char rgb[3];
  if (VyrFindSVGColourKeyword(text, rgb)) {
    for (int i = 0; i < 3; ++i) oRGBA[i] = rgb[i] / 255.0;
    oRGBA[3] = 1.0;
    return true;
  }
  const std::size_t open = text.find('(');
  // The closing parenthesis must be last, so at least one character follows the opening one and
  // the length computed below cannot wrap. In "rgb(1,2,3)" open is 3 and the inside is 10 - 3 - 2
  // = 5 characters.
  if (open == std::string::npos || text.back() != ')') return false;
  std::string name = text.substr(0, open);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return ReadFunction(name, Components(text.substr(open + 1, text.size() - open - 2)), oRGBA);
}
