/*
 * Converts colour texts to hue, saturation and value and back, and uses this to move the hues of a
 * gradient's colours together. GetAvgHForGradient gives the mean hue; ModifyColorList takes a mean
 * off each colour's hue and adds the new one, which keeps the hue distances between the colours.
 */
#include "theme/SVGThemeColour.h"

#include <algorithm>
#include <cmath>

#include "VyrPrintTransformation.h"

namespace {

std::uint16_t ReadHexPair(const VyrUnicodeString& iText, std::size_t iFirst) {
  unsigned value = 0;
  if (!iText.SubString(iFirst, 2).ScanHex(value)) return 0;
  return static_cast<std::uint16_t>(value);
}

// Pads a single digit, so 10 gives "0a". Components from HSVToRGB stay within 255 and so fit in
// two digits.
void AppendHexPair(VyrUnicodeString& ioText, unsigned iComponent) {
  VyrUnicodeString digits = VyrUnicodeString::FormatHex(iComponent);
  if (digits.IsEmpty()) digits = "00";
  if (digits.GetLength() == 1) ioText += "0";
  ioText += digits.View();
}

// One output component: the ceiling of min(1, x) * 255, in single precision.
std::uint16_t ToComponent(float iX) {
  const float scaled = std::min(1.0f, iX) * 255.0f;
  // Rounds up: 0.5 scales to 127.5 and gives 128.
  return static_cast<std::uint16_t>(std::ceil(std::max(0.0f, scaled)));
}

// The hue HSVToRGB can use: a hue of 1 or more stands for red (0), a
// negative one is wrapped around the circle.
float UsableHue(float iHue) {
  if (!std::isfinite(iHue) || iHue >= 1.0f) return 0.0f;
  if (iHue >= 0.0f) return iHue;
  // A hue of -0.25 has the floor -1 and becomes 0.75.
  const float wrapped = iHue - std::floor(iHue);
  // A tiny negative hue wraps to 1 in single precision.
  return wrapped < 1.0f ? wrapped : 0.0f;
}

SVGThemeHSV HSVOfText(const VyrUnicodeString& iText) { return RGBToHSV(HexToRGB(iText)); }

}  // namespace

SVGThemeRGB HexToRGB(const VyrUnicodeString& iText) {
  return {ReadHexPair(iText, 0), ReadHexPair(iText, 2), ReadHexPair(iText, 4)};
}

VyrUnicodeString RGBToHex(const SVGThemeRGB& iColour) {
  VyrUnicodeString text;
  AppendHexPair(text, iColour.red);
  AppendHexPair(text, iColour.green);
  AppendHexPair(text, iColour.blue);
  return text;
}

SVGThemeHSV RGBToHSV(const SVGThemeRGB& iColour) {
  const float r = iColour.red / 255.0f;
  const float g = iColour.green / 255.0f;
  const float b = iColour.blue / 255.0f;
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  SVGThemeHSV hsv;
  hsv.value = max;
  hsv.saturation = max == 0.0f ? 0.0f : (max - min) / max;
  // A grey has no hue and keeps 0; leaving here also keeps the divisions by d below from dividing
  // by zero.
  if (hsv.saturation == 0.0f) return hsv;
  const float d = max - min;
  const float rc = (max - r) / d;
  const float gc = (max - g) / d;
  const float bc = (max - b) / d;
  float h = 0.0f;
  // The strongest component picks the base, 0 for red, 2 for green and 4 for blue, and the other
  // two move it by at most 1. Pure blue has rc 1 and gc 1, so h is 4 and the hue 4/6.
  if (r == max) h = bc - gc;
  else if (g == max) h = static_cast<float>(2.0 + rc - bc);
  else h = static_cast<float>(4.0 + gc - rc);
  double turn = h;
  if (turn < 0.0) turn += 6.0;
  hsv.hue = static_cast<float>(turn / 6.0);
  return hsv;
}

SVGThemeRGB HSVToRGB(const SVGThemeHSV& iColour) {
  if (iColour.saturation == 0.0f) {
    const std::uint16_t grey = ToComponent(iColour.value);
    return {grey, grey, grey};
  }
  const float s = std::clamp(iColour.saturation, 0.0f, 1.0f);
  const float v = std::clamp(iColour.value, 0.0f, 1.0f);
  // The whole part of h6 picks one of six sectors and f is the position inside it. Hue 1/3 with
  // full saturation and value gives sector 2 and f 0, so p and t are 0 and the result is pure
  // green.
  const float h6 = static_cast<float>(static_cast<double>(UsableHue(iColour.hue)) * 6.0);
  const int i = static_cast<int>(h6);
  const float f = h6 - static_cast<float>(i);
  const float p = static_cast<float>(static_cast<double>(v) * (1.0 - s));
  const float q = static_cast<float>(static_cast<double>(v) * (1.0 - static_cast<double>(s * f)));
  const float t = static_cast<float>(static_cast<double>(v) * (1.0 - s * (1.0 - f)));
  switch (i) {
    case 0: return {ToComponent(v), ToComponent(t), ToComponent(p)};
    case 1: return {ToComponent(q), ToComponent(v), ToComponent(p)};
    case 2: return {ToComponent(p), ToComponent(v), ToComponent(t)};
    case 3: return {ToComponent(p), ToComponent(q), ToComponent(v)};
    case 4: return {ToComponent(t), ToComponent(p), ToComponent(v)};
    default: return {ToComponent(v), ToComponent(p), ToComponent(q)};  // i is 5: the hue is below 1
  }
}

// The plain mean of the hues, in which a grey counts as 0.
float VyrPrintSVGTransformation::GetAvgHForGradient(const VyrListValVyrUnicodeString& iColours) {
  if (iColours.Size() == 0) return 0.0f;
  double sum = 0.0;
  for (const VyrUnicodeString& colour : iColours) sum += HSVOfText(colour).hue;
  return static_cast<float>(sum / iColours.Size());
}

void VyrPrintSVGTransformation::ModifyColorList(VyrListValVyrUnicodeString& ioColours, double iAverageHue,
                                                double iHue) {
  VyrListValVyrUnicodeString shifted;
  for (const VyrUnicodeString& colour : ioColours) {
    SVGThemeHSV hsv = HSVOfText(colour);
    const float offset = static_cast<float>(hsv.hue - iAverageHue);
    // iHue counts in 255ths of a turn. With a mean of 0.5 and iHue 51, a hue of 0.6 becomes 0.1 +
    // 0.2 = 0.3.
    hsv.hue = static_cast<float>(offset + iHue / 255.0);
    shifted.Append(RGBToHex(HSVToRGB(hsv)));
  }
  ioColours = shifted;
}
