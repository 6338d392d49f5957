/*
 * Tests the parser that turns an SVG transform list into steps on a graphic element, and the
 * function that feeds it from DOM attributes. Most tests are tables: each text is parsed into a
 * new group, and the steps are compared with ones built directly through
 * VyrPrtTransformAttributes. ParseUnflipped and Of are the two sides of that comparison when the
 * flip is off. Other tests look at the composed matrix, for its exact bits, for where points land
 * and for overflow. Where a test needs a viewport size or a flip, it sets them before Parse, which
 * returns 1 for a list it took and -1 for one it refused.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGParserContext.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "parsing/MMParsingTools.h"

// Readable failures for step lists.
void PrintTo(const VyrPrtTransformStep& iStep, std::ostream* iopOut) {
  // Indexed by the step's type, so the order must follow the enumerators of VyrPrtTransformStep.
  static const char* const kNames[] = {"Translation", "ScaleX", "ScaleY", "Rotation", "SkewX", "SkewY", "Matrix"};
  *iopOut << kNames[iStep.type] << "(";
  switch (iStep.type) {
    case VyrPrtTransformStep::Translation: *iopOut << iStep.translation.x << ", " << iStep.translation.y; break;
    case VyrPrtTransformStep::ScaleX:
    case VyrPrtTransformStep::ScaleY: *iopOut << iStep.scale; break;
    // Printed row by row, m11 m12 / m21 m22. SVG text gives the same four numbers column by
    // column, so matrix(1,2,3,4,5,6) shows here as 1 3 / 2 4.
    case VyrPrtTransformStep::Matrix:
      *iopOut << iStep.matrix.m11 << " " << iStep.matrix.m12 << " / " << iStep.matrix.m21 << " " << iStep.matrix.m22;
      break;
    // Rotation, SkewX and SkewY all keep their value in the angle field, in radians.
    default: *iopOut << iStep.angle; break;
  }
  *iopOut << ")";
}

namespace {

using Steps = std::vector<VyrPrtTransformStep>;

// Multiplied as doubles and then narrowed to float, so that an expected angle compares exactly
// equal to the parsed one. 45 degrees becomes about 0.785398.
float Radians(double iDegrees) { return static_cast<float>(iDegrees * VyrDegreeToRadian); }

// The steps of a rotation about a centre.
void RotateAbout(VyrPrtTransformAttributes& ioTransform, double iDegrees, VyrMathVector2D iCentre) {
  // Steps compose from left to right, so the last one acts on a point first: the centre is moved
  // to the origin, the turn is made there, and the first step moves it back. With any centre, the
  // centre itself ends where it began.
  ioTransform.AddTranslation(iCentre);
  ioTransform.AddRotation(Radians(iDegrees));
  ioTransform.AddTranslation({-iCentre.x, -iCentre.y});
}

// Takes a plain function pointer, so the table rows can only use lambdas without captures. The
// bundle starts empty, and the result is what the builder alone adds.
Steps Of(void (*ipBuild)(VyrPrtTransformAttributes&)) {
  VyrPrtTransformAttributes transform;
  ipBuild(transform);
  return transform.GetSteps();
}

// A new group has no steps of its own, which lets the tests compare its whole step list with what
// a single parse appended.
VyrSmartPtr<VyrPrtGraphicPrimitiveElt> MakeGroup() { return VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>(); }

// The steps a list gives a new group, without the flip.
Steps ParseUnflipped(const char* iText) {
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element = MakeGroup();
  VyrPrintSVGTransformParser parser;
  parser.SetFlip(false);
  // ASSERT macros need a function returning void, so a refused list is only reported here and the
  // steps are returned all the same.
  EXPECT_EQ(parser.Parse(iText, element.Get()), 1) << iText;
  return element->GetTransformAttributes().GetSteps();
}

// The expected side is a builder and not a finished list: it appends to whatever bundle it gets,
// so a test can put flip steps before and after it.
struct ItemCase {
  const char* text;
  void (*expected)(VyrPrtTransformAttributes&);
};

// Each row: a list and the steps it appends, flip left aside.
const ItemCase kItemCases[] = {
    {"rotate(45,10,20)",
     [](VyrPrtTransformAttributes& t) {
       t.AddTranslation({10, 20});
       t.AddRotation(Radians(45));
       t.AddTranslation({-10, -20});
     }},
    {"rotate(30 5)", [](VyrPrtTransformAttributes& t) { t.AddRotation(Radians(30)); }},
    {"rotate(a 45)", [](VyrPrtTransformAttributes& t) { t.AddRotation(Radians(45)); }},
    {"scale(2)", [](VyrPrtTransformAttributes& t) { t.AddScaleX(2); t.AddScaleY(2); }},
    {"scale(2,3)", [](VyrPrtTransformAttributes& t) { t.AddScaleX(2); t.AddScaleY(3); }},
    {"scale(x)", [](VyrPrtTransformAttributes& t) { t.AddScaleX(1); t.AddScaleY(1); }},
    {"translate(5)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({5, 0}); }},
    {"matrix(1 0 0 1 10 20)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({10, 20}); t.AddMatrix({}); }},
    {"matrix(2)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({0, 0}); t.AddMatrix({2, 0, 0, 1}); }},
    {"matrix(1,2,3,4,5,6,7)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({5, 6}); t.AddMatrix({1, 3, 2, 4}); }},
    {"skewX(30)", [](VyrPrtTransformAttributes& t) { t.AddSkewX(Radians(30)); }},
    {"skewY(-15)", [](VyrPrtTransformAttributes& t) { t.AddSkewY(Radians(-15)); }},
    {"translate(10,20)scale(2)",
     [](VyrPrtTransformAttributes& t) { t.AddTranslation({10, 20}); t.AddScaleX(2); t.AddScaleY(2); }},
    {"translate(10,20), scale(2)",
     [](VyrPrtTransformAttributes& t) { t.AddTranslation({10, 20}); t.AddScaleX(2); t.AddScaleY(2); }},
    {" translate (1\n2) SCALE(3) junk", [](VyrPrtTransformAttributes& t) {
       // The newline separates the two numbers as a blank would, and the text after the last item
       // has no effect.
       t.AddTranslation({1, 2});
       t.AddScaleX(3);
       t.AddScaleY(3);
     }},
    {"skewX(abc)", [](VyrPrtTransformAttributes&) {}},
    {"translate()", [](VyrPrtTransformAttributes&) {}},
    {"foo(3)", [](VyrPrtTransformAttributes&) {}},
    {"rotate()scale", [](VyrPrtTransformAttributes&) {}},
};

// Missing or unreadable arguments are filled in: matrix(2) becomes the identity with m11 set to 2,
// scale(x) becomes 1 and 1, translate(5) takes 0 for y. Items that add nothing, such as foo(3), do
// not make the list fail: Parse still returns 1, and with the flip on both flips are still
// appended.
TEST(TransformParser, EachItemWithoutAndWithTheFlip) {
  for (bool flip : {false, true}) {
    for (const ItemCase& c : kItemCases) {
      VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element = MakeGroup();
      VyrPrintSVGTransformParser parser;
      // Only the height, 100, shows up in the expected steps; the flip does not use the width.
      parser.SetViewportSize(300, 100);
      parser.SetFlip(flip);
      EXPECT_EQ(parser.Parse(c.text, element.Get()), 1) << c.text;

      VyrPrtTransformAttributes expected;
      // These two steps map y to 100 - y: y 90 becomes -90 by the scale and 10 by the translation.
      // The map is its own inverse, so the same pair serves for going into SVG's downward axis and
      // for coming back.
      auto addFlip = [&] {
        if (!flip) return;
        expected.AddTranslation({0, 100});
        expected.AddScaleY(-1.0);
      };
      addFlip();
      c.expected(expected);
      addFlip();
      // Compares the steps and not the matrix, so a different split or order fails even where the
      // product would be the same.
      EXPECT_EQ(element->GetTransformAttributes().GetSteps(), expected.GetSteps()) << c.text << " flip " << flip;
    }
  }
}

// An item begins wherever a keyword occurs, in any case, even inside other
// text; what follows the keyword up to "(" may only be blanks, and the
// arguments end at ")" or at the next keyword. Every number counts towards
// the argument count, also past the six a matrix takes.
TEST(TransformParser, ItemsBeginAtEveryKeywordOccurrence) {
  // Unreadable tokens are dropped before the numbers are counted: "rotate(5 x 1 y 2)" leaves 5, 1
  // and 2, a rotation about a centre. Letters in front of a keyword do no harm, as in xrotate(90),
  // but in rotatex(90) and scaleY(2) a letter stands between keyword and bracket, and neither adds
  // a step.
  const ItemCase cases[] = {
      {"xrotate(90)", [](VyrPrtTransformAttributes& t) { t.AddRotation(Radians(90)); }},
      {"rotatex(90) scaleY(2)", [](VyrPrtTransformAttributes&) {}},
      {"scale(2 translate(3)", [](VyrPrtTransformAttributes& t) { t.AddScaleX(2); t.AddScaleY(2); t.AddTranslation({3, 0}); }},
      {"ROTATE(90,1,2)",
       [](VyrPrtTransformAttributes& t) { RotateAbout(t, 90, {1, 2}); }},
      {"SkEwY ( 10px )", [](VyrPrtTransformAttributes& t) { t.AddSkewY(Radians(10)); }},
      {"skewX(1,2)", [](VyrPrtTransformAttributes&) {}},
      {"translate(1px,, 2e1)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({1, 20}); }},
      {"rotate(5 x 1 y 2)", [](VyrPrtTransformAttributes& t) { RotateAbout(t, 5, {1, 2}); }},
      {"matrix(1 2 3 4 5 6 7 8 9)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({5, 6}); t.AddMatrix({1, 3, 2, 4}); }},
      {"matri", [](VyrPrtTransformAttributes&) {}},
      // More steps than a list gathers in place before the bundle grows.
      {"rotate(1 2 3) rotate(4 5 6) Matrix(1 2 3 4 5 6) rotate(7 8 9) tRanslate(1)",
       [](VyrPrtTransformAttributes& t) {
         // Three steps for each of the three rotations, two for the matrix and one for the
         // translation: 12 in all, in the order of the text.
         RotateAbout(t, 1, {2, 3});
         RotateAbout(t, 4, {5, 6});
         t.AddTranslation({5, 6});
         t.AddMatrix({1, 3, 2, 4});
         RotateAbout(t, 7, {8, 9});
         t.AddTranslation({1, 0});
       }},
  };
  for (const ItemCase& c : cases) EXPECT_EQ(ParseUnflipped(c.text), Of(c.expected)) << c.text;
}

// The numbers an item's arguments give, read through matrix(): a token is
// cut at a blank, a comma, ")" or the start of a keyword, and one that is
// not a number as a whole (a "px" suffix allowed) is dropped.
TEST(TransformParser, ArgumentTokensReadOrDropWhole) {
  // Dropping moves later numbers up: in "matrix(1e2 2E-1 3e+1 4e 5)" the token 4e goes, and 5
  // becomes the fourth number. A number too large for a double is dropped as well, while one too
  // small reads as 0, so "1e400 1e-400 7" gives 0 and 7.
  struct Case {
    const char* text;
    std::vector<double> read;  // at most six
  } cases[] = {
      {"matrix(7,8)", {7, 8}},
      {"matrix(7 ,8)", {7, 8}},
      {"matrix(7,,8)", {7, 8}},
      {"matrix(,7 8,)", {7, 8}},
      {"matrix(\t7\r\n8 )", {7, 8}},
      {"matrix(7px 8px)", {7, 8}},
      {"matrix(7pxx 8)", {8}},
      {"matrix(7p 8)", {8}},
      {"matrix(7 px 8)", {7, 8}},
      {"matrix(7-8 9)", {9}},
      {"matrix(7.5.5 9)", {9}},
      {"matrix(-7 +8 .5 -.5 5. -0)", {-7, 8, 0.5, -0.5, 5, -0.0}},
      {"matrix(1e2 2E-1 3e+1 4e 5)", {100, 0.2, 30, 5}},
      {"matrix(7e+ 8em 9)", {9}},
      {"matrix(1e400 1e-400 7)", {0, 7}},
      {"matrix(12345678901234567890 0.1234567890123456789)", {12345678901234567890.0, 0.1234567890123456789}},
      {"matrix(0x10 - + . 7)", {7}},
      {"matrix(abc 7 x8 8y 9)", {7, 9}},
      {"matrix(7)8", {7}},
      {"matrix(7 8) 9 10", {7, 8}},
      {"matrix(7 8", {7, 8}},
      {"matrix(7(8) 9", {}},
      {"matrix (7)", {7}},
      {"matrix(7 8 9 10 11 12 13)", {7, 8, 9, 10, 11, 12}},
      // The next keyword ends the arguments, also inside a token.
      {"matrix(7 8scale(2)", {7, 8}},
      {"matrix(7 8pxscale(2)", {7, 8}},
      {"matrix(7 8pscale(2)", {7}},
      {"matrix(7 abSKEWX(2)", {7}},
      {"matrix(7 askew(2)", {7}},
      {"matrix(7 1escale(2)", {7}},
      {"matrix(7 8rotate(2) 9)", {7, 8}},
  };
  for (const Case& c : cases) {
    // Positions count from 1, as in the arguments of matrix(). Past the numbers read, the default
    // of the identity stands in: for {7, 8}, value(2, 0) is 8 and value(4, 1) is 1.
    auto value = [&c](std::size_t iPosition, double iDefault) {
      return iPosition <= c.read.size() ? c.read[iPosition - 1] : iDefault;
    };
    const Steps steps = ParseUnflipped(c.text);
    // A matrix gives a translation and a linear step even when no number was read, as in
    // "matrix(7(8) 9". Rows with a second keyword may add more, so the size is only a lower bound,
    // needed before indexing.
    ASSERT_GE(steps.size(), 2u) << c.text;
    EXPECT_EQ(steps[0], VyrPrtTransformStep::Translate({value(5, 0), value(6, 0)})) << c.text;
    // The second and third numbers change places, because SVG lists the matrix by columns and the
    // step holds it by rows.
    EXPECT_EQ(steps[1], VyrPrtTransformStep::Linear({value(1, 1), value(3, 0), value(2, 0), value(4, 1)})) << c.text;
    // -0 and 0 compare equal: the sign is checked on its own.
    EXPECT_EQ(std::signbit(steps[0].translation.y), std::signbit(value(6, 0))) << c.text;
  }
}

// How many numbers an item found, where it matters: rotate() about a
// centre wants three, scale() repeats its first; blank arguments are
// arguments, empty ones are none.
TEST(TransformParser, ArgumentCountsAndEmptyArguments) {
  // A rotation needs at least one number, so "rotate( )" adds nothing, while "translate( )" gives
  // a translation by 0, 0. In "rotate(10 2 3-)" the token 3- is dropped, and the two numbers left
  // are too few for a centre: a plain turn by 10. In "scale(xtranslate(4)" the x alone makes the
  // scale's arguments non-empty, so it gives 1 and 1.
  const ItemCase cases[] = {
      {"rotate(10 x 2 3)", [](VyrPrtTransformAttributes& t) { RotateAbout(t, 10, {2, 3}); }},
      {"rotate(10 2 3px)", [](VyrPrtTransformAttributes& t) { RotateAbout(t, 10, {2, 3}); }},
      {"rotate(10 2 3-)", [](VyrPrtTransformAttributes& t) { t.AddRotation(Radians(10)); }},
      {"scale(x 3)", [](VyrPrtTransformAttributes& t) { t.AddScaleX(3); t.AddScaleY(3); }},
      {"translate( )", [](VyrPrtTransformAttributes& t) { t.AddTranslation({0, 0}); }},
      {"translate(,)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({0, 0}); }},
      {"scale(xtranslate(4)",
       [](VyrPrtTransformAttributes& t) { t.AddScaleX(1); t.AddScaleY(1); t.AddTranslation({4, 0}); }},
      {"scale(translate(4)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({4, 0}); }},
      {"matrix()", [](VyrPrtTransformAttributes&) {}},
      {"matrix x(7)", [](VyrPrtTransformAttributes&) {}},
      {"rotate( )", [](VyrPrtTransformAttributes&) {}},
      {"translate(", [](VyrPrtTransformAttributes&) {}},
      {"translate(1)scalescale(2)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({1, 0}); t.AddScaleX(2); t.AddScaleY(2); }},
      {"translate(1)) ) scale(2)", [](VyrPrtTransformAttributes& t) { t.AddTranslation({1, 0}); t.AddScaleX(2); t.AddScaleY(2); }},
  };
  for (const ItemCase& c : cases) EXPECT_EQ(ParseUnflipped(c.text), Of(c.expected)) << c.text;
}

// A skew reads its arguments as one number: blanks around it and a "px"
// suffix are allowed, nothing else.
TEST(TransformParser, SkewReadsOneWholeNumber) {
  // Stricter than matrix(), which reads 7 and 8 from "matrix(7 px 8)": here a blank before px, a
  // comma or a second number leaves no skew at all. The start of the next keyword ends the
  // argument just as ")" does, so "skewX(30scale(2)" still reads 30.
  struct Case {
    const char* text;
    bool read;
    double degrees;
  } cases[] = {
      {"skewX(30)", true, 30},     {"skewX( 30 )", true, 30},    {"skewX(30px)", true, 30},
      {"skewX(\t+3e1\n)", true, 30}, {"skewX(-.5)", true, -0.5}, {"skewX(30", true, 30},
      {"skewX(30 px)", false, 0},  {"skewX(30,)", false, 0},     {"skewX(,30)", false, 0},
      {"skewX(30 40)", false, 0},  {"skewX(30pxx)", false, 0},   {"skewX( )", false, 0},
      {"skewX(30scale(2)", true, 30}, {"skewX(30 scale(2)", true, 30}, {"skewX(3e)", false, 0},
  };
  for (const Case& c : cases) {
    const Steps steps = ParseUnflipped(c.text);
    // Guards the access to steps[0] below: a row that should read but gave no step ends the test
    // here.
    ASSERT_FALSE(steps.empty() && c.read) << c.text;
    if (!c.read) {
      EXPECT_TRUE(steps.empty() || steps[0].type != VyrPrtTransformStep::SkewX) << c.text;
      continue;
    }
    // Only the first step is compared, since the rows that run into scale(2) have its steps behind
    // the skew.
    EXPECT_EQ(steps[0], VyrPrtTransformStep::Angle(VyrPrtTransformStep::SkewX, Radians(c.degrees))) << c.text;
  }
}

// The kept matrix must be, bit for bit, the product from the identity of
// each step's map in order, as written out here: a changed sign of a zero
// would show in the model. Lists of both kinds of element bundle: empty,
// and holding steps whose matrix was or was not asked for before.
TEST(TransformParser, ComposedMatrixHasTheBitsOfTheProductInOrder) {
  // The map of a single step, written without the code under test. A new matrix is the identity,
  // so each case sets only the coefficients its step changes.
  auto stepMap = [](const VyrPrtTransformStep& iStep) {
    VyrMath3x3Matrix m;
    // Held as a double so that std::cos, std::sin and std::tan take their double overloads; the
    // float ones could give other last bits.
    const double angle = iStep.angle;
    switch (iStep.type) {
      case VyrPrtTransformStep::Translation: m.a[0][2] = iStep.translation.x; m.a[1][2] = iStep.translation.y; break;
      case VyrPrtTransformStep::ScaleX: m.a[0][0] = iStep.scale; break;
      case VyrPrtTransformStep::ScaleY: m.a[1][1] = iStep.scale; break;
      case VyrPrtTransformStep::Rotation:
        m.a[0][0] = std::cos(angle);
        // For an angle of 0 the minus sign makes this -0, one of the signs the comparison of bits
        // notices.
        m.a[0][1] = -std::sin(angle);
        m.a[1][0] = std::sin(angle);
        m.a[1][1] = std::cos(angle);
        break;
      case VyrPrtTransformStep::SkewX: m.a[0][1] = std::tan(angle); break;
      case VyrPrtTransformStep::SkewY: m.a[1][0] = std::tan(angle); break;
      case VyrPrtTransformStep::Matrix:
        // The linear part only: the translation of an SVG matrix is a step of its own in front of
        // this one.
        m.a[0][0] = iStep.matrix.m11;
        m.a[0][1] = iStep.matrix.m12;
        m.a[1][0] = iStep.matrix.m21;
        m.a[1][1] = iStep.matrix.m22;
        break;
    }
    return m;
  };
  // The lists hold values whose bits are easily changed: negative zeros, 1e-320, which lies below
  // the smallest normal double, and scales of 1e-300 and 1e300 side by side.
  const char* const texts[] = {
      "matrix(0.70710678 -0.70710678 0.70710678 0.70710678 -12.5 3.25)",
      "scale(-1) translate(-0 -0) scale(0 -0)",
      "matrix(-0 0 0 -0 -0 0) rotate(-0)",
      "rotate(33.3 -4 5) skewX(-12) skewY(7.5) scale(1e-300 1e300)",
      "translate(0.1 0.2) matrix(1e-320 -1e-320 3 -0 0.5 -0.5) rotate(180)",
  };
  // 0 leaves the group empty, 1 gives it three steps, and 2 gives it the same three after their
  // matrix was asked for. In the last case a matrix already worked out must not survive unchanged
  // once the parser appends.
  for (int earlier = 0; earlier < 3; ++earlier) {
    for (bool flip : {false, true}) {
      for (const char* text : texts) {
        VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element = MakeGroup();
        if (earlier > 0) {
          VyrPrtTransformAttributes steps;
          steps.AddScaleY(-0.0);
          steps.AddTranslation({-0.0, 3.5});
          steps.AddRotation(0.25f);
          // Called for its effect on the bundle, which is then handed to the element; the result
          // itself is not needed.
          if (earlier == 2) (void)steps.GetMatrix();
          element->SetTransformAttributes(steps);
        }
        VyrPrintSVGTransformParser parser;
        // 123.456 has no exact binary form, so the rounding in the flip's translation takes part
        // in the comparison.
        parser.SetViewportSize(300, 123.456);
        parser.SetFlip(flip);
        ASSERT_EQ(parser.Parse(text, element.Get()), 1) << text;
        VyrMath3x3Matrix expected;
        // Multiplying on the right makes the first step the outermost map. The loop runs over all
        // steps of the element, so earlier ones and the flips are part of the product.
        for (const VyrPrtTransformStep& step : element->GetTransformAttributes().GetSteps())
          expected = expected * stepMap(step);
        const VyrMath3x3Matrix composed = element->GetTransformAttributes().GetMatrix();
        // All nine coefficients are compared as integers; compared as doubles, -0 and 0 would pass
        // as equal.
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(composed.a[i][j]), std::bit_cast<std::uint64_t>(expected.a[i][j]))
                << text << " flip " << flip << " earlier " << earlier << " at " << i << "," << j;
      }
    }
  }
}

// Where points land, so that a wrong argument order or flip shows even if
// the step list looked plausible.
TEST(TransformParser, ComposedMapsPointsAsTheListMeans) {
  // Without the flip, matrix(1,2,3,4,5,6) sends (1,1) to (1+3+5, 2+4+6) = (9,12); with the second
  // and third numbers exchanged it would be (8,13). "translate(10) rotate(90)" turns (1,0) to
  // (0,1) and then moves it to (10,1); in the other order it would land at (0,11).
  struct Case {
    const char* text;
    bool flip;
    VyrMathPoint2D in;
    VyrMathPoint2D out;
  } cases[] = {
      {"translate(0,10)", true, {0, 100}, {0, 90}},         // SVG y 0 moves down by 10
      {"rotate(90)", true, {1, 100}, {0, 99}},              // SVG (1,0) turns to (0,1)
      {"matrix(1,2,3,4,5,6)", false, {1, 1}, {9, 12}},
      {"translate(10) rotate(90)", false, {1, 0}, {10, 1}},
  };
  for (const auto& c : cases) {
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element = MakeGroup();
    VyrPrintSVGTransformParser parser;
    // With a height of 100, the first row takes (0,100) to (0,0) by the flip, to (0,10) by the
    // translation, and back to (0,90) by the other flip.
    parser.SetViewportSize(300, 100);
    parser.SetFlip(c.flip);
    ASSERT_EQ(parser.Parse(c.text, element.Get()), 1) << c.text;
    VyrMathPoint2D out = element->GetTransformAttributes().GetMatrix().Apply(c.in);
    // Near and not equal, because the angle is stored as a float: the cosine of 90 degrees comes
    // out around 4e-8 instead of 0.
    EXPECT_NEAR(out.x, c.out.x, 1e-6) << c.text;
    EXPECT_NEAR(out.y, c.out.y, 1e-6) << c.text;
  }
}

TEST(TransformParser, AppendsAfterTheElementsOwnSteps) {
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element = MakeGroup();
  VyrPrtTransformAttributes earlier;
  // The order shows in where the origin lands: with the translation behind this scale it goes to
  // (4,2), with the translation in front it would go to (1,2).
  earlier.AddScaleX(4);
  element->SetTransformAttributes(earlier);
  VyrPrintSVGTransformParser parser;
  parser.SetFlip(false);
  ASSERT_EQ(parser.Parse("translate(1,2)", element.Get()), 1);
  EXPECT_EQ(element->GetTransformAttributes().GetSteps(),
            Of([](VyrPrtTransformAttributes& t) { t.AddScaleX(4); t.AddTranslation({1, 2}); }));
}

// Readable numbers can still compose past the range of a double (or an
// angle past that of a float); such a list is refused whole and the element
// keeps the bundle it had. The flip matters: it multiplies by the height.
TEST(TransformParser, ListsThatOverflowAreRefusedWhole) {
  // How the rows overflow: two scales of 1e200 multiply to 1e400, two translations of 1.7e308 add
  // up to 3.4e308, and 1e308 degrees is about 1.7e306 radians, far past the range of a float. The
  // last row stays within it, as 1e300 times 1e5 is 1e305.
  struct Case {
    const char* text;
    bool refusedUnflipped;
    bool refusedFlipped;
  } cases[] = {
      {"scale(1e308) translate(1e308)", true, true},
      {"matrix(1e308 0 0 1e308 0 0) matrix(1e308 0 0 1 0 0)", true, true},
      {"scale(1e200) scale(1e200)", true, true},
      {"rotate(1e308)", true, true},
      {"skewX(1e308)", true, true},
      {"translate(0 1.7e308) translate(0 1.7e308)", true, true},
      {"scale(1e308)", false, true},   // the flip's translation by 100 is scaled too
      {"translate(1e308) scale(1e308)", false, true},
      {"scale(1e300) translate(1e5)", false, false},
  };
  for (const Case& c : cases) {
    for (bool flip : {false, true}) {
      VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element = MakeGroup();
      VyrPrtTransformAttributes earlier;
      // A step from before the parse, so that an element merely emptied by a refusal would not
      // pass.
      earlier.AddTranslation({1, 2});
      element->SetTransformAttributes(earlier);
      VyrPrintSVGTransformParser parser;
      parser.SetViewportSize(300, 100);
      parser.SetFlip(flip);
      const bool refused = flip ? c.refusedFlipped : c.refusedUnflipped;
      EXPECT_EQ(parser.Parse(c.text, element.Get()), refused ? -1 : 1) << c.text << " flip " << flip;
      if (refused) {
        // Compares the whole bundle: not even the items or the flip that came before the overflow
        // may be left behind.
        EXPECT_EQ(element->GetTransformAttributes(), earlier) << c.text << " flip " << flip;
      }
      // Holds for both outcomes: an accepted list has a finite product, and a refused one leaves
      // the translation by (1,2).
      const VyrMath3x3Matrix matrix = element->GetTransformAttributes().GetMatrix();
      for (const auto& row : matrix.a)
        for (double coefficient : row) EXPECT_TRUE(std::isfinite(coefficient)) << c.text << " flip " << flip;
    }
  }
}

TEST(TransformParser, NullElementAndEmptyTextChangeNothing) {
  VyrPrintSVGTransformParser parser;
  {
    // Limited to this block: a null element is reported as a check naming ipGPElt, in addition to
    // the result -1.
    VyrCheckCapture capture;
    EXPECT_EQ(parser.Parse("scale(2)", nullptr), -1);
    EXPECT_TRUE(capture.Has("ipGPElt"));
  }
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element = MakeGroup();
  // Empty text is refused with -1, unlike text without any usable item, such as foo(3), which
  // returns 1.
  EXPECT_EQ(parser.Parse("", element.Get()), -1);
  EXPECT_TRUE(element->GetTransformAttributes().IsEmpty());
}

// The step, on DOM elements.

struct StepFixture {
  // What SVGApplyTransformAttribute needs besides the target: a context, and the DOM element
  // parsed from the SVG text. The height of 100 matters only with clockwiseRef set, as that
  // switches the flip on; it is off unless a test changes it.
  SVGParserContext context;
  VyrIDOMElement_var element;

  explicit StepFixture(const char* iSvg) {
    context.viewportHeight = 100;
    context.clockwiseRef = false;
    // An ASSERT cannot be used in a constructor, so a text that fails to parse is reported and the
    // test goes on.
    EXPECT_GE(MMParsingTools::BuildParser(iSvg, "SVG", element), 0);
  }
};

// An element of a model class that may not be written yet; null then.
VyrSmartPtr<VyrPrtGraphicPrimitiveElt> MakeByName(const char* iClassName) {
  return VyrPrtEltFactory::Get().CreateElement(iClassName);
}

TEST(TransformStep, PlainElementTakesTransformWithTheContextFlip) {
  StepFixture fixture(R"svg(<g transform="translate(3,4)" patternTransform="scale(9)"/>)svg");
  // Must be set before the call, which takes the flip from the context.
  fixture.context.clockwiseRef = true;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> group = MakeGroup();
  SVGApplyTransformAttribute(fixture.context, fixture.element, group.Get());
  // No scale by 9 appears: a group reads transform and passes over patternTransform.
  EXPECT_EQ(group->GetTransformAttributes().GetSteps(), Of([](VyrPrtTransformAttributes& t) {
              t.AddTranslation({0, 100});
              t.AddScaleY(-1.0);
              t.AddTranslation({3, 4});
              t.AddTranslation({0, 100});
              t.AddScaleY(-1.0);
            }));
}

TEST(TransformStep, MissingOrEmptyAttributeAndNullHandleAreSkipped) {
  for (const char* svg : {"<g/>", R"svg(<g transform=""/>)svg"}) {
    StepFixture fixture(svg);
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> group = MakeGroup();
    SVGApplyTransformAttribute(fixture.context, fixture.element, group.Get());
    EXPECT_TRUE(group->GetTransformAttributes().IsEmpty()) << svg;
  }
  // With a null handle there is no attribute to read, and the group stays as it was.
  SVGParserContext context;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> group = MakeGroup();
  SVGApplyTransformAttribute(context, VyrIDOMElement_var(), group.Get());
  EXPECT_TRUE(group->GetTransformAttributes().IsEmpty());
}

// A paint server looks at transform only when its own attribute, gradientTransform or
// patternTransform, is present; the own one comes first, then transform. With transform alone, the
// earlier ScaleX(7) is left as it was. A gradient that has its own attribute starts afresh, so
// ScaleX(7) is gone from its first two rows.
TEST(TransformStep, PaintServersNeedTheirOwnAttributeFirst) {
  struct Case {
    const char* className;
    const char* svg;
    Steps expected;  // after an earlier ScaleX(7)
  } cases[] = {
      {"VyrPrtLinearGradientElt", R"svg(<linearGradient gradientTransform="scale(2)" transform="translate(1)"/>)svg",
       Of([](VyrPrtTransformAttributes& t) { t.AddScaleX(2); t.AddScaleY(2); t.AddTranslation({1, 0}); })},
      {"VyrPrtRadialGradientElt", R"svg(<radialGradient gradientTransform="skewY(10)"/>)svg",
       Of([](VyrPrtTransformAttributes& t) { t.AddSkewY(Radians(10)); })},
      {"VyrPrtLinearGradientElt", R"svg(<linearGradient transform="translate(1)"/>)svg",
       Of([](VyrPrtTransformAttributes& t) { t.AddScaleX(7); })},
      {"VyrPrtPatternElt", R"svg(<pattern patternTransform="scale(2)" transform="translate(1)"/>)svg",
       Of([](VyrPrtTransformAttributes& t) {
         // Unlike a gradient, a pattern keeps its earlier steps and appends after them.
         t.AddScaleX(7);
         t.AddScaleX(2);
         t.AddScaleY(2);
         t.AddTranslation({1, 0});
       })},
      {"VyrPrtPatternElt", R"svg(<pattern transform="translate(1)"/>)svg",
       Of([](VyrPrtTransformAttributes& t) { t.AddScaleX(7); })},
  };
  for (const auto& c : cases) {
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> server = MakeByName(c.className);
    // GTEST_SKIP leaves the whole test, so the rows after a class that cannot be created are not
    // run either.
    if (!server) GTEST_SKIP() << c.className << " is not in the model yet";
    VyrPrtTransformAttributes earlier;
    earlier.AddScaleX(7);
    server->SetTransformAttributes(earlier);
    StepFixture fixture(c.svg);
    SVGApplyTransformAttribute(fixture.context, fixture.element, server.Get());
    EXPECT_EQ(server->GetTransformAttributes().GetSteps(), c.expected) << c.svg;
  }
}

}  // namespace
