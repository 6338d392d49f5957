/*
 * Runs small polyline and polygon snippets through the interpreter inside a 200 by 100 root and
 * compares the points, failed checks and statistics with values worked by hand. Each test gets its
 * result from Interpret and then takes elements from the root by position. With the clockwise flag
 * set, a y is turned over the root's height, so it is stored as 100 - y.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"

namespace {

// The y direction has no default, so each test states which one its expected numbers assume.
VyrTestResult Interpret(const std::string& iBody, bool iClockwise) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  return VyrInterpretSnippet(R"svg(<svg width="200" height="100">)svg" + iBody + "</svg>", options);
}

// Gives null both without a root and when the first child is of another class, so callers assert
// before they use it.
template <class Elt>
Elt* First(const VyrTestResult& iResult) {
  VyrPrtImageElt* root = iResult.Root();
  return root ? VyrDynamicCast<Elt>(root->GetChild(0)) : nullptr;
}

// The text under which a refused list is reported. It spells out a whole call with its argument
// names, so the tests depend on that spelling.
const char* kPointsCheck =
    "MMParsingTools::ParseSVGPointList(iPointListStr, pointArray, MM2D::AbsoluteCoords, _clockWiseRef, _height)";

TEST(PointsParse, PairsUnderBothYModes) {
  struct Case {
    const char* points;
    bool clockwise;
    std::vector<VyrMathPoint2D> expected;
    bool refused;
  } cases[] = {
      {"10,10 20,20 30,10", false, {{10, 10}, {20, 20}, {30, 10}}, false},
      {"10,10 20,20 30,10", true, {{10, 90}, {20, 80}, {30, 90}}, false},
      {"10,10 20,20 30", false, {{10, 10}, {20, 20}}, false},  // a trailing lone number is dropped
      {"  10 , 10\n20\t20 ,", false, {{10, 10}, {20, 20}}, false},
      {"1e1,-2.5E1 .5-.5", false, {{10, -25}, {0.5, -0.5}}, false},
      {"1e1,-2.5E1 .5-.5", true, {{10, 125}, {0.5, 100.5}}, false},
      {"10,10 20,20 oops", false, {}, true},  // an unreadable tail refuses the whole list
      {"oops", false, {}, true},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(std::string(R"svg(<polyline points=")svg") + c.points + R"svg("/>)svg", c.clockwise);
    auto* polyline = First<VyrPrtPolylineElt>(result);
    // A refused list still gives an element; it just has no points, and the recorded check tells
    // it from an empty list.
    ASSERT_NE(polyline, nullptr) << c.points;
    // Turned, a y of -25 becomes 100 + 25 = 125. In ".5-.5" the minus sign starts a new number, so
    // no separator is needed.
    EXPECT_EQ(polyline->GetPoints(), c.expected) << c.points << " clockwise " << c.clockwise;
    EXPECT_EQ(result.HasCheck(kPointsCheck), c.refused) << c.points;
  }
}

TEST(PointsParse, PolygonAndPolylineShareThePointsAndCountApart) {
  VyrTestResult result = Interpret(R"svg(<polygon points="1,2 3,4 5,6"/><polyline points="1,2 3,4 5,6"/>)svg"
                                   R"svg(<polygon/><polyline points=""/>)svg",
                                   false);
  VyrPrtImageElt* root = result.Root();
  ASSERT_NE(root, nullptr);
  auto* polygon = VyrDynamicCast<VyrPrtPolygonElt>(root->GetChild(0));
  auto* polyline = VyrDynamicCast<VyrPrtPolylineElt>(root->GetChild(1));
  ASSERT_TRUE(polygon && polyline);
  // The closing edge is the class's: no point is added for it.
  EXPECT_EQ(polygon->GetPointCount(), 3);
  EXPECT_EQ(polygon->GetPoints(), polyline->GetPoints());
  // Absent and empty lists give elements without points that still count.
  EXPECT_EQ(VyrDynamicCast<VyrPrtPolygonElt>(root->GetChild(2))->GetPointCount(), 0);
  EXPECT_EQ(VyrDynamicCast<VyrPrtPolylineElt>(root->GetChild(3))->GetPointCount(), 0);
  EXPECT_TRUE(result.checks.empty());
  // Polylines are listed first although the polygon is written first: the order is the statistics'
  // own.
  EXPECT_EQ(result.StatisticsText(), "Polyline count = 2\nPolygon count = 2");
}

TEST(PointsParse, TransformStaysApartFromThePoints) {
  VyrTestResult result =
      Interpret(R"svg(<polyline transform="translate(5 7)" points="10,10 20,20" fill="red"><title>t</title></polyline>)svg",
                false);
  auto* polyline = First<VyrPrtPolylineElt>(result);
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(polyline->GetPoints(), (std::vector<VyrMathPoint2D>{{10, 10}, {20, 20}}));
  // Mapping (0, 0) shows the translation alone.
  const VyrMathPoint2D moved = polyline->GetTransformAttributes().GetMatrix().Apply({0, 0});
  EXPECT_EQ(moved, VyrMathPoint2D(5, 7));
  EXPECT_EQ(polyline->GetTitle().View(), "t");
  // The shared sequence ran: the fill reached the element.
  EXPECT_NE(polyline->GetDrawStyle(), 6);
}

}  // namespace
