#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "VyrPrintTransformation.h"
#include "theme/SVGThemeColour.h"

namespace {

std::string Hex(const SVGThemeRGB& iColour) { return RGBToHex(iColour).Str(); }

VyrListValVyrUnicodeString Colours(std::initializer_list<const char*> iTexts) {
  VyrListValVyrUnicodeString colours;
  for (const char* text : iTexts) colours.Append(text);
  return colours;
}

// Colour text to RGB, to HSV and back: the hue found and the colour that
// comes back, which the rounding up may move by one.
struct RoundTripCase {
  const char* text;
  float hue;
  float saturation;
  const char* back;
};

TEST(ThemeColour, RoundTripsThroughHSV) {
  const RoundTripCase cases[] = {
      {"ff0000", 0.0f, 1.0f, "ff0000"},
      {"00ff00", 1.0f / 3.0f, 1.0f, "00ff00"},
      {"0000ff", 2.0f / 3.0f, 1.0f, "0000ff"},
      {"808080", 0.0f, 0.0f, "808080"},    // grey: no saturation, no hue
      {"000000", 0.0f, 0.0f, "000000"},
      {"c86432", 0.0555556f, 0.75f, "c86532"},  // (200, 100, 50) comes back as (200, 101, 50)
      {"ff00ff", 5.0f / 6.0f, 1.0f, "ff00ff"},  // red is the largest, the hue wraps below 0
  };
  for (const RoundTripCase& c : cases) {
    const SVGThemeHSV hsv = RGBToHSV(HexToRGB(c.text));
    EXPECT_NEAR(hsv.hue, c.hue, 1e-6) << c.text;
    EXPECT_NEAR(hsv.saturation, c.saturation, 1e-6) << c.text;
    EXPECT_EQ(Hex(HSVToRGB(hsv)), c.back) << c.text;
  }
}

TEST(ThemeColour, TextsOfComponents) {
  EXPECT_EQ(Hex({10, 0, 255}), "0a00ff");
  const SVGThemeRGB colour = HexToRGB("0a00ff");
  EXPECT_EQ(colour.red, 10);
  EXPECT_EQ(colour.green, 0);
  EXPECT_EQ(colour.blue, 255);
  // Pairs that do not read, or lie past the end, give 0.
  EXPECT_EQ(Hex(HexToRGB("zz80")), "008000");
  EXPECT_EQ(Hex(HexToRGB("")), "000000");
}

// Hues outside [0, 1): 1 or more is red; below 0 wraps around the circle
// instead of giving components below 0 or no colour at all.
TEST(ThemeColour, HuesOutsideOneTurn) {
  struct Case {
    float hue;
    const char* colour;
  } const cases[] = {
      {1.2f, "ff0000"}, {1.0f, "ff0000"}, {-0.5f, "00ffff"}, {-1.0f / 6.0f, "ff00ff"},
      {-2.25f, "8000ff"}, {-1e-9f, "ff0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(HSVToRGB({c.hue, 1.0f, 1.0f})), c.colour) << c.hue;
  EXPECT_EQ(Hex(HSVToRGB({std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f})), "ff0000");
}

TEST(ThemeColour, GradientHueShiftToATargetHue) {
  VyrListValVyrUnicodeString colours = Colours({"ff8000", "ffa040"});
  const float average = VyrPrintSVGTransformation::GetAvgHForGradient(colours);
  EXPECT_NEAR(average, 0.0837, 1e-4);
  VyrPrintSVGTransformation::ModifyColorList(colours, average, 128);
  ASSERT_EQ(colours.Size(), 2);
  EXPECT_EQ(colours[0].Str(), "00fdff");
  EXPECT_EQ(colours[1].Str(), "40fdff");
  EXPECT_EQ(VyrPrintSVGTransformation::GetAvgHForGradient({}), 0.0f);
}

// A stop whose hue lies below the average by more than the target hue
// moves below 0 and is wrapped: still a six-digit colour.
TEST(ThemeColour, ShiftBelowZeroGivesAValidColour) {
  VyrListValVyrUnicodeString colours = Colours({"ff0000", "0000ff"});
  VyrPrintSVGTransformation::ModifyColorList(colours, VyrPrintSVGTransformation::GetAvgHForGradient(colours), 0);
  ASSERT_EQ(colours.Size(), 2);
  EXPECT_EQ(colours[0].Str(), "0001ff");  // 0 - 1/3 wraps to 2/3; rounding up gives the 01
  EXPECT_EQ(colours[1].Str(), "00ff00");  // 2/3 - 1/3
}

}  // namespace
