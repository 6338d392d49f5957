/*
 * Checks the conversion of an SVG arc from its end points, flags and radii to a centre, start
 * angle and sweep. Each row of one table is a test of its own: it either lists the expected centre
 * form or says that the conversion must fail and leave the output's centre alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "geometry/SVGArc.h"

namespace {

// One arc and what is expected of it. Angles are in degrees, and the fields from center on are not
// looked at when converts is false.
struct ArcCase {
  const char* name;
  VyrMathPoint2D start, end;
  bool largeArc, sweep;
  double rotation, rx, ry;
  bool converts;
  // Expected centre form when it converts.
  VyrMathPoint2D center;
  double outRx, outRy, startAngle, sweepAngle;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const ArcCase& iCase, std::ostream* iopOut) { *iopOut << iCase.name; }

class ArcConversion : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcConversion, GivesTheCentreForm) {
  const ArcCase& c = GetParam();
  SVGArcCenterForm form;
  form.center = VyrMathPoint2D(-99, -99);  // must stay when the conversion fails
  const bool converts = SVGConvertArcToCenter({c.start, c.end, c.largeArc, c.sweep}, c.rotation, c.rx, c.ry, form);
  ASSERT_EQ(converts, c.converts);
  if (!converts) {
    EXPECT_EQ(form.center, VyrMathPoint2D(-99, -99));
    return;
  }
  constexpr double kTolerance = 1e-9;
  EXPECT_NEAR(form.center.x, c.center.x, kTolerance);
  EXPECT_NEAR(form.center.y, c.center.y, kTolerance);
  EXPECT_NEAR(form.rx, c.outRx, kTolerance);
  EXPECT_NEAR(form.ry, c.outRy, kTolerance);
  // The rotation is handed through, not computed, so it gets a tighter comparison than the results
  // above.
  EXPECT_DOUBLE_EQ(form.rotation, c.rotation);
  EXPECT_NEAR(form.startAngle, c.startAngle, kTolerance);
  EXPECT_NEAR(form.sweepAngle, c.sweepAngle, kTolerance);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2.5 * sqrt(3): the centre offset of the rotated ellipse below.
constexpr double kRotatedCenterX = -4.330127018922193;

// The quarter arcs share ends and radii, so the flags alone choose the centre: (0, 0) when both
// flags are equal, (10, 10) when they differ. For the rotated ellipse, -120 degrees gives (-5,
// -4.33) on its own axes, which turned by 90 degrees is (4.33, -5); adding the centre gives the
// start, (0, 0).
const ArcCase kArcCases[] = {
    // Radii too small to span the chord grow until the chord is a diameter.
    {"HalfCircleRadiiEnlarged", {0, 0}, {10, 0}, false, true, 0, 1, 1, true, {5, 0}, 5, 5, 180, 180},
    {"HalfCircleAgainstTheSweep", {0, 0}, {10, 0}, false, false, 0, 5, 5, true, {5, 0}, 5, 5, 180, -180},
    {"QuarterSmallArc", {0, 10}, {10, 0}, false, true, 0, 10, 10, true, {10, 10}, 10, 10, 180, 90},
    {"QuarterLargeArc", {0, 10}, {10, 0}, true, true, 0, 10, 10, true, {0, 0}, 10, 10, 90, 270},
    {"LargeArcAgainstTheSweep", {0, 10}, {10, 0}, true, false, 0, 10, 10, true, {10, 10}, 10, 10, 180, -270},
    {"SmallArcAgainstTheSweep", {0, 10}, {10, 0}, false, false, 0, 10, 10, true, {0, 0}, 10, 10, 90, -90},
    {"RotatedEllipse", {0, 0}, {0, 10}, false, true, 90, 10, 5, true, {kRotatedCenterX, 5}, 10, 5, -120, 60},

    {"NegativeRxFails", {0, 0}, {10, 0}, false, true, 0, -5, 5, false, {}, 0, 0, 0, 0},
    {"NegativeRyFails", {0, 0}, {10, 0}, false, true, 0, 5, -5, false, {}, 0, 0, 0, 0},
    {"ZeroRadiusFails", {0, 0}, {10, 0}, false, true, 0, 5, 0, false, {}, 0, 0, 0, 0},
    {"NaNRadiusFails", {0, 0}, {10, 0}, false, true, 0, kNaN, 5, false, {}, 0, 0, 0, 0},
    {"CoincidentEndsFail", {3, 3}, {3, 3}, false, true, 0, 5, 5, false, {}, 0, 0, 0, 0},
    {"OverflowingCoordinatesFail", {0, 0}, {1e308, -1e308}, false, true, 0, 1, 1, false, {}, 0, 0, 0, 0},
};

// The name becomes part of the test's name, so it must be unique in the table and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Arc, ArcConversion, ::testing::ValuesIn(kArcCases),
                         [](const ::testing::TestParamInfo<ArcCase>& iInfo) { return std::string(iInfo.param.name); });

}  // namespace
