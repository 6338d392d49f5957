/*
 * Checks how length texts and attributes become user units: the general converter, the one that
 * takes an axis, the vertical coordinate reader and the plain number reader. They share one result
 * convention: 1 for a value, 0 for text that cannot be read or is not finite, and -1 where there
 * is nothing to read, such as an empty text or an absent attribute. The viewport, text height and
 * direction come from an SVGParserContext that each test sets up. Failed conversions must leave
 * the caller's variable as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VyrTestSupport.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"

namespace {

// No case yields this number, so finding it afterwards proves that nothing was written.
constexpr double kUntouched = -12345.0;

SVGParserContext MakeContext(double iWidth, double iHeight) {
  SVGParserContext context;
  context.viewportWidth = iWidth;
  context.viewportHeight = iHeight;
  // Font-relative units rest on this height: 2em is 30 and 3ex is 22.5, an ex being half an em.
  context.currentText.SetHeight(15.0);
  return context;
}

struct ConvertCase {
  const char* text;
  int result;
  double value;
};

// An inch is 90 units, so 72pt is 90 and 1pc is 15. A percentage without an axis uses sqrt((w² +
// h²) / 2): for 300 by 400 that is about 353.55, and 50% gives about 176.78. In 1e308in the number
// itself fits a double and only the multiplication by 90 overflows, so finiteness has to be tested
// after the unit is applied.
TEST(Lengths, ConverterUnitsAndResults) {
  SVGParserContext context = MakeContext(300, 400);
  const ConvertCase cases[] = {
      {"1in", 1, 90.0},
      {"72pt", 1, 90.0},
      {"1pc", 1, 15.0},
      {"2.54cm", 1, 90.0},
      {"10mm", 1, 35.433070866141736},
      {"50%", 1, std::sqrt((300.0 * 300.0 + 400.0 * 400.0) * 0.5) * 0.5},
      {"2em", 1, 30.0},
      {"3ex", 1, 22.5},
      {"12", 1, 12.0},
      {"12px", 1, 12.0},
      {"-1.5e1", 1, -15.0},
      // An exponent with a unit after it: the unit is still found.
      {"1e1mm", 1, 35.433070866141736},
      {"%5", -1, kUntouched},
      {"in", -1, kUntouched},
      {"", -1, kUntouched},
      {"abc", 0, kUntouched},
      {"5xyz", 0, kUntouched},
      // Lengths that are not finite are refused like unreadable numbers.
      {"1e308in", 0, kUntouched},
      {"1e308%", 0, kUntouched},
      {"1e309", 0, kUntouched},
      {"nan", 0, kUntouched},
  };
  for (const auto& c : cases) {
    double value = kUntouched;
    EXPECT_EQ(SVGConvertLength(context, c.text, value), c.result) << c.text;
    EXPECT_NEAR(value, c.value, 1e-9) << c.text;
  }
}

// Axis 0 takes percentages of the width and axis 1 of the height, so 50% of 200 by 100 is 100 or
// 50. Absolute units ignore the axis.
TEST(Lengths, DirectionalPercentages) {
  SVGParserContext context = MakeContext(200, 100);
  double value = kUntouched;
  EXPECT_EQ(SVGConvertDirectionalLength(context, "50%", 0, value), 1);
  EXPECT_EQ(value, 100.0);
  EXPECT_EQ(SVGConvertDirectionalLength(context, "50%", 1, value), 1);
  EXPECT_EQ(value, 50.0);
  EXPECT_EQ(SVGConvertDirectionalLength(context, "1in", 1, value), 1);
  EXPECT_EQ(value, 90.0);
  // Set once for the three refusals that follow, so a write by any of them shows in the final
  // check.
  value = kUntouched;
  EXPECT_EQ(SVGConvertDirectionalLength(context, "x%", 1, value), 0);
  EXPECT_EQ(SVGConvertDirectionalLength(context, "%", 1, value), -1);
  EXPECT_EQ(SVGConvertDirectionalLength(context, "1e308%", 0, value), 0);  // overflows: refused
  EXPECT_EQ(value, kUntouched);
  // Plain numbers take a short road past the searches for "%" and units;
  // they read as the converter reads them.
  const ConvertCase plain[] = {
      {" 12 ", 1, 12.0}, {"12px", 1, 12.0}, {"+.5", 1, 0.5}, {"bad", 0, kUntouched},
      {"12 px", 0, kUntouched}, {"1e400", 0, kUntouched}, {"1E1", 1, 10.0},
  };
  // Without a percentage the axis must make no difference, so both axes and the general converter
  // have to agree exactly.
  for (const ConvertCase& c : plain) {
    for (int vertical : {0, 1}) {
      double directional = kUntouched, converted = kUntouched;
      EXPECT_EQ(SVGConvertDirectionalLength(context, c.text, vertical, directional), c.result) << c.text;
      EXPECT_EQ(directional, c.value) << c.text;
      EXPECT_EQ(SVGConvertLength(context, c.text, converted), c.result) << c.text;
      EXPECT_EQ(converted, c.value) << c.text;
    }
  }
}

// Every converter reads the whole text as a number first; a text that is
// no number goes on to the search for "%" and the units as before.
TEST(Lengths, AFailedPlainReadStillFindsTheUnit) {
  // The diagonal here is sqrt((200² + 100²) / 2), about 158.11, so 1e1% is about 15.81 without an
  // axis, 20 across and 10 down. In 1em the "e" must not be taken for an exponent, while 1e has
  // neither a complete exponent nor a unit. A space before mm is accepted, though the test above
  // refuses one before px.
  SVGParserContext context = MakeContext(200, 100);
  struct Case {
    const char* text;
    int result;
    double length, horizontal, vertical;
  } cases[] = {
      {" -1.5e+1px ", 1, -15.0, -15.0, -15.0},
      {"5 mm", 1, 5 * 3.5433070866141736, 5 * 3.5433070866141736, 5 * 3.5433070866141736},
      {"1e1%", 1, std::sqrt((200.0 * 200.0 + 100.0 * 100.0) * 0.5) * 0.1, 20.0, 10.0},
      {"12pt", 1, 15.0, 15.0, 15.0},
      {"1em", 1, 15.0, 15.0, 15.0},
      {"1e", 0, kUntouched, kUntouched, kUntouched},
      {"px", 0, kUntouched, kUntouched, kUntouched},
  };
  for (const Case& c : cases) {
    double length = kUntouched, horizontal = kUntouched, vertical = kUntouched;
    EXPECT_EQ(SVGConvertLength(context, c.text, length), c.result) << c.text;
    EXPECT_EQ(SVGConvertDirectionalLength(context, c.text, 0, horizontal), c.result) << c.text;
    EXPECT_EQ(SVGConvertDirectionalLength(context, c.text, 1, vertical), c.result) << c.text;
    EXPECT_NEAR(length, c.length, 1e-9) << c.text;
    EXPECT_NEAR(horizontal, c.horizontal, 1e-9) << c.text;
    EXPECT_NEAR(vertical, c.vertical, 1e-9) << c.text;
  }
}

// With clockwiseRef set, the reader returns the viewport height minus y: 10 becomes 390, and 10%
// of 400 is 40 and becomes 360. The turn also applies to the default, so an absent attribute gives
// 400 while its result stays -1.
TEST(Lengths, VerticalCoordinateIsTurned) {
  SVGParserContext context = MakeContext(300, 400);
  VyrIDOMElement_var element;
  ASSERT_GE(MMParsingTools::BuildParser(
                R"(<rect y="10" y2="10%" y3="%4" y4="" y5="abc" y6="5in%" y7="1in" y8="x%" y9=" 7px "/>)", "SVG", element),
            0);
  struct Case {
    const char* attribute;
    bool clockwise;
    int result;
    double value;
  } cases[] = {
      {"y", true, 1, 390},
      {"y2", true, 1, 360},
      {"absent", true, -1, 400},
      {"y4", true, -1, 400},
      // A y that cannot be read keeps the caller's 0 and is turned like any
      // other; a leading "%" used to leave it unturned.
      {"y3", true, -1, 400},
      {"y5", true, 0, 400},
      // Only a "%" after a readable number is a percentage: "5in%" is the
      // converter's 5in, and "x%" is unreadable there too.
      {"y6", true, 1, 400 - 450},
      {"y7", true, 1, 400 - 90},
      {"y8", true, 0, 400},
      {"y9", true, 1, 393},
      {"y", false, 1, 10},
      {"absent", false, -1, 0},
      {"y3", false, -1, 0},
      {"y6", false, 1, 450},
  };
  for (const auto& c : cases) {
    // The context is shared by the rows, so the flag is written each time and not inherited from
    // the row before.
    context.clockwiseRef = c.clockwise;
    // This 0 is the default that unreadable and absent attributes keep.
    double value = 0.0;
    EXPECT_EQ(SVGReadVerticalCoordinate(context, element, c.attribute, value), c.result) << c.attribute;
    EXPECT_EQ(value, c.value) << c.attribute << (c.clockwise ? " turned" : "");
  }
}

TEST(Lengths, ReadersReportAMissingElement) {
  SVGParserContext context = MakeContext(300, 400);
  VyrCheckCapture capture;
  double value = 0.0;
  // A null element answers -1 like an absent attribute, but also fails a check that names the
  // parameter.
  EXPECT_EQ(SVGReadLengthAttribute(context, VyrIDOMElement_var{}, "x", value), -1);
  EXPECT_TRUE(capture.Has("ispXMLElement"));
}

TEST(Lengths, PlainNumberReader) {
  SVGParserContext context = MakeContext(300, 400);
  VyrIDOMElement_var element;
  ASSERT_GE(MMParsingTools::BuildParser(R"(<a n="2.5" u="3mm"/>)", "SVG", element), 0);
  double value = 0.0;
  EXPECT_EQ(SVGReadPlainNumberAttribute(context, element, "n", value), 1);
  EXPECT_EQ(value, 2.5);
  // This reader takes no units, so 3mm is refused, and the 2.5 from the previous read must still
  // be there.
  EXPECT_EQ(SVGReadPlainNumberAttribute(context, element, "u", value), 0);
  EXPECT_EQ(value, 2.5);
}

}  // namespace
