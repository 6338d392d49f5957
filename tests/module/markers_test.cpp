#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "markers/SVGMarkerVertices.h"

namespace {

// A 100 by 100 page holding the body.
VyrTestResult Interpret(const std::string& iBody, bool iClockwise = false, const VyrSVGLimits& iLimits = {}) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  options.limits = iLimits;
  return VyrInterpretSnippet(R"svg(<svg width="100" height="100">)svg" + iBody + "</svg>", options);
}

// Three markers told apart by their identifiers, with no reference point,
// no viewBox and sizes in user units, so that a placed copy's group alone
// moves the content.
std::string MarkerNamed(const std::string& iId) {
  return R"svg(<marker id=")svg" + iId + R"svg(" markerUnits="userSpaceOnUse"><rect width="1" height="1"/></marker>)svg";
}
const std::string kMarkers = "<defs>" + MarkerNamed("s") + MarkerNamed("m") + MarkerNamed("e") + "</defs>";

// One placed marker: the identifier of its content and where its group puts
// the content's origin, in model space.
struct Placed {
  std::string id;
  VyrMathPoint2D at;
  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& ioStream, const Placed& iPlaced) {
  return ioStream << iPlaced.id << "@(" << iPlaced.at.x << "," << iPlaced.at.y << ")";
}

// The marker groups among the children of a container, in order. iOrigin
// is the content's origin in model space: (0, 100) with the turned axis.
std::vector<Placed> PlacedMarkers(const VyrPrtNodeTreeElt* ipContainer, VyrMathPoint2D iOrigin = {0, 0}) {
  std::vector<Placed> placed;
  if (!ipContainer) return placed;
  for (const auto& child : ipContainer->GetChildArray()) {
    auto* group = VyrDynamicCast<VyrPrtGroupElt>(child.Get());
    if (!group || group->GetChildCount() != 1) continue;
    auto* marker = VyrDynamicCast<VyrPrtMarkerElt>(group->GetChild(0));
    if (!marker) continue;
    placed.push_back({std::string(marker->GetID().View()), group->GetTransformAttributes().GetMatrix().Apply(iOrigin)});
  }
  return placed;
}

// Where a placed copy puts a point of the marker's content, in model space.
VyrMathPoint2D PlaceContentPoint(const VyrPrtGroupElt& iGroup, VyrMathPoint2D iPoint) {
  auto* marker = VyrDynamicCast<VyrPrtMarkerElt>(iGroup.GetChild(0));
  return iGroup.GetTransformAttributes().GetMatrix().Apply(marker->GetTransformAttributes().GetMatrix().Apply(iPoint));
}

bool Near(VyrMathPoint2D iA, VyrMathPoint2D iB) { return std::hypot(iA.x - iB.x, iA.y - iB.y) < 1e-6; }

TEST(MarkerPlacement, FourPointPolylineGetsStartMidAndEndGroups) {
  VyrTestResult result = Interpret(kMarkers + R"svg(<polyline points="10,10 20,10 20,20 30,20")svg"
                                              R"svg( marker-start="url(#s)" marker-mid="url(#m)" marker-end="url(#e)"/>)svg");
  const std::vector<Placed> expected = {{"s", {10, 10}}, {"m", {20, 10}}, {"m", {20, 20}}, {"e", {30, 20}}};
  EXPECT_EQ(PlacedMarkers(result.Root()), expected);
  // The groups follow the shape; the one mid content serves every mid vertex.
  VyrPrtImageElt* root = result.Root();
  ASSERT_EQ(root->GetChildCount(), 5);
  EXPECT_NE(VyrDynamicCast<VyrPrtPolylineElt>(root->GetChild(0)), nullptr);
  EXPECT_EQ(VyrDynamicCast<VyrPrtGroupElt>(root->GetChild(2))->GetChild(0),
            VyrDynamicCast<VyrPrtGroupElt>(root->GetChild(3))->GetChild(0));
  EXPECT_NE(result.StatisticsText().find("Marker count = 3"), std::string::npos);
  EXPECT_TRUE(result.checks.empty());
}

TEST(MarkerPlacement, CopiesStandAtTheVerticesWhereTheShapeIsDrawn) {
  // The turned axis turns the vertices; the shape's transform moves its
  // copies as it moves the shape.
  VyrTestResult result = Interpret(kMarkers + R"svg(<line x1="10" y1="10" x2="30" y2="20" marker-start="url(#s)")svg"
                                              R"svg( marker-end="url(#e)"/>)svg"
                                              R"svg(<line transform="translate(5 7)" x2="30" marker-end="url(#e)"/>)svg",
                                   true);
  const std::vector<Placed> expected = {{"s", {10, 90}}, {"e", {30, 80}}, {"e", {35, 93}}};
  EXPECT_EQ(PlacedMarkers(result.Root(), {0, 100}), expected);
}

TEST(MarkerPlacement, VerticesOfEachShape) {
  struct Case {
    const char* shape;
    std::vector<Placed> expected;
  } cases[] = {
      // A line has no middle vertex.
      {R"svg(<line x1="1" y1="2" x2="3" y2="4")svg", {{"s", {1, 2}}, {"e", {3, 4}}}},
      // A polygon's closing edge ends at its first point.
      {R"svg(<polygon points="0,0 10,0 10,10")svg", {{"s", {0, 0}}, {"m", {10, 0}}, {"m", {10, 10}}, {"e", {0, 0}}}},
      // Every segment's end is a vertex, a close path's at its subpath start.
      {R"svg(<path d="M 0 0 L 10 0 Q 20 0 20 10 Z M 50 50 h 5")svg",
       {{"s", {0, 0}}, {"m", {10, 0}}, {"m", {20, 10}}, {"m", {0, 0}}, {"m", {50, 50}}, {"e", {55, 50}}}},
      // A single vertex gets the start and the end marker.
      {R"svg(<polyline points="5,5")svg", {{"s", {5, 5}}, {"e", {5, 5}}}},
      {R"svg(<polyline points="")svg", {}},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(kMarkers + c.shape +
                                     R"svg( marker-start="url(#s)" marker-mid="url(#m)" marker-end="url(#e)"/>)svg");
    EXPECT_EQ(PlacedMarkers(result.Root()), c.expected) << c.shape;
  }
}

TEST(MarkerProperties, NoneInheritAndTheShorthand) {
  struct Case {
    const char* attributes;
    std::vector<Placed> expected;
  } cases[] = {
      // "marker" governs all three; a single property beside it wins.
      {R"svg(marker="url(#m)")svg", {{"m", {0, 0}}, {"m", {10, 0}}, {"m", {20, 0}}}},
      {R"svg(marker="url(#m)" marker-start="url(#s)")svg", {{"s", {0, 0}}, {"m", {10, 0}}, {"m", {20, 0}}}},
      // "none" empties only the reference of its property, "inherit" keeps them.
      {R"svg(marker-start="none")svg", {{"m", {10, 0}}, {"e", {20, 0}}}},
      {R"svg(marker-start="inherit" marker-end="")svg", {{"s", {0, 0}}, {"m", {10, 0}}, {"e", {20, 0}}}},
      // The style attribute sets them too, over the attributes.
      {R"svg(style="marker-end: none; marker-mid:url(#s)")svg", {{"s", {0, 0}}, {"s", {10, 0}}}},
      // Unknown identifiers place nothing; a marker defined later is found.
      {R"svg(marker="url(#nothing)")svg", {}},
      {R"svg(marker="url(#later)")svg", {{"later", {0, 0}}, {"later", {10, 0}}, {"later", {20, 0}}}},
  };
  for (const Case& c : cases) {
    VyrTestResult result =
        Interpret(kMarkers + R"svg(<g marker-start="url(#s)" marker-mid="url(#m)" marker-end="url(#e)">)svg" +
                  R"svg(<polyline points="0,0 10,0 20,0" )svg" + c.attributes + R"svg(/></g>)svg" +
                  R"svg(<marker id="later"><rect width="1" height="1"/></marker>)svg");
    auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(0));
    ASSERT_NE(group, nullptr) << c.attributes;
    EXPECT_EQ(PlacedMarkers(group), c.expected) << c.attributes;
  }
}

TEST(MarkerContent, ViewBoxFitsTheMarkerSize) {
  struct Case {
    const char* size;
    VyrMathPoint2D corner;  // where the content point (20, 20) lands
  } cases[] = {
      {R"svg(markerWidth="10" markerHeight="10")svg", {10, 10}},
      // A scale within 1% of 1 is not applied.
      {R"svg(markerWidth="20.1" markerHeight="20.1")svg", {20, 20}},
      // The default aspect keeps one scale, the smaller.
      {R"svg(markerWidth="10" markerHeight="40")svg", {10, 10}},
      {R"svg(markerWidth="10" markerHeight="40" preserveAspectRatio="none")svg", {10, 40}},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(std::string(R"svg(<marker id="v" viewBox="0 0 20 20" )svg") + c.size +
                                     R"svg(><rect width="20" height="20"/></marker>)svg"
                                     R"svg(<line x2="50" marker-start="url(#v)"/>)svg");
    auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(1));
    ASSERT_NE(group, nullptr) << c.size;
    EXPECT_TRUE(Near(PlaceContentPoint(*group, {20, 20}), c.corner))
        << c.size << " gives " << PlaceContentPoint(*group, {20, 20}).x << "," << PlaceContentPoint(*group, {20, 20}).y;
  }
}

TEST(MarkerContent, ReferencePointLandsOnTheVertexInBothAxisModes) {
  for (bool clockwise : {false, true}) {
    VyrTestResult result =
        Interpret(R"svg(<marker id="r" refX="5" refY="5" markerUnits="userSpaceOnUse"><rect width="10" height="10"/></marker>)svg"
                  R"svg(<marker id="v" viewBox="10 10 20 20" refX="20" refY="20" markerWidth="10" markerHeight="10">)svg"
                  R"svg(<rect x="10" y="10" width="20" height="20"/></marker>)svg"
                  R"svg(<line x1="30" y1="40" x2="60" y2="40" marker-start="url(#r)" marker-end="url(#v)"/>)svg",
                  clockwise);
    const double y = clockwise ? 60 : 40;
    auto* start = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(1));
    auto* end = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(2));
    ASSERT_TRUE(start && end);
    // The content is written in the page's own space: (5, 5) is turned as any point.
    EXPECT_TRUE(Near(PlaceContentPoint(*start, {5, clockwise ? 95.0 : 5.0}), {30, y})) << clockwise;
    EXPECT_TRUE(Near(PlaceContentPoint(*start, {0, clockwise ? 100.0 : 0.0}), {25, clockwise ? y + 5 : y - 5}));
    // With a viewBox the reference point is in its units; half scale around it.
    EXPECT_TRUE(Near(PlaceContentPoint(*end, {20, clockwise ? 80.0 : 20.0}), {60, y})) << clockwise;
    EXPECT_TRUE(Near(PlaceContentPoint(*end, {30, clockwise ? 70.0 : 30.0}), {65, clockwise ? y - 5 : y + 5}));
  }
}

TEST(MarkerContent, OrientAndStrokeWidthTurnAndScaleEachCopy) {
  VyrTestResult result =
      Interpret(R"svg(<marker id="a" orient="auto"><rect width="1" height="1"/></marker>)svg"
                R"svg(<marker id="f" orient="90" markerUnits="userSpaceOnUse"><rect width="1" height="1"/></marker>)svg"
                R"svg(<polyline points="0,0 10,0 10,10" stroke-width="4" marker-start="url(#a)" marker-mid="url(#a)")svg"
                R"svg( marker-end="url(#f)"/>)svg");
  auto group = [&](int iIndex) { return VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(iIndex)); };
  ASSERT_TRUE(group(1) && group(2) && group(3));
  // Along the first edge, four times as large.
  EXPECT_TRUE(Near(PlaceContentPoint(*group(1), {1, 0}), {4, 0}));
  // The corner's bisector lies half-way between right and down.
  const double half = 4 * std::sqrt(0.5);
  EXPECT_TRUE(Near(PlaceContentPoint(*group(2), {1, 0}), {10 + half, half}));
  // A fixed angle, in user units.
  EXPECT_TRUE(Near(PlaceContentPoint(*group(3), {1, 0}), {10, 11}));
}

TEST(MarkerDefinition, AUseOfAMarkerDrawsNothing) {
  VyrTestResult result = Interpret(R"svg(<marker id="m"><rect width="1" height="1"/></marker><use xlink:href="#m"/>)svg");
  auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildCount(), 0);
}

TEST(MarkerDefinition, OrientReadsAutoOrAnAngleWithItsUnit) {
  struct Case {
    const char* orient;
    bool automatic;
    double degrees;
  } cases[] = {
      {"auto", true, 0}, {"90", false, 90}, {"45deg", false, 45}, {"100grad", false, 90},
      {" 3.141592653589793rad ", false, 180}, {"12px", false, 0}, {"bogus", false, 0},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(std::string(R"svg(<marker id="o" orient=")svg") + c.orient +
                                     R"svg("><rect width="1" height="1"/></marker><line marker-end="url(#o)"/>)svg");
    auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(1));
    ASSERT_NE(group, nullptr) << c.orient;
    auto* marker = VyrDynamicCast<VyrPrtMarkerElt>(group->GetChild(0));
    ASSERT_NE(marker, nullptr) << c.orient;
    EXPECT_EQ(marker->GetOrientAuto(), c.automatic) << c.orient;
    EXPECT_NEAR(marker->GetOrientAngle(), c.degrees, 1e-9) << c.orient;
  }
}

TEST(MarkerPlacement, EveryContainerTakesTheGroupsButClipPaths) {
  const std::string polyline = R"svg(<polyline points="0,0 10,0" marker-end="url(#e)"/>)svg";
  VyrTestResult result = Interpret(kMarkers + R"svg(<mask id="k">)svg" + polyline + R"svg(</mask>)svg" +
                                   R"svg(<clipPath id="c">)svg" + polyline + R"svg(</clipPath>)svg" +
                                   R"svg(<marker id="n">)svg" + polyline + R"svg(</marker>)svg" +
                                   R"svg(<g display="none">)svg" + polyline + R"svg(</g>)svg" +
                                   R"svg(<rect mask="url(#k)" clip-path="url(#c)"/><line marker-start="url(#n)"/>)svg");
  // The mask and the marker content hold their polyline's group (and the
  // line one for its marker); clip path content and hidden shapes get none.
  ASSERT_EQ(result.RootCount(), 1);
  const std::string json = VyrRootsJson(result);
  auto count = [&](const std::string& iText) {
    std::size_t n = 0;
    for (std::size_t at = json.find(iText); at != std::string::npos; at = json.find(iText, at + 1)) ++n;
    return n;
  };
  // Three marker groups, the hidden g, and the two groups that place the
  // mask's content in its region.
  EXPECT_EQ(count(R"("class":"VyrPrtGroupElt")"), 3u + 1u + 2u);
  EXPECT_EQ(count(R"("class":"VyrPrtPolylineElt")"), 4u);
  EXPECT_TRUE(result.checks.empty());
}

// "overflow" in "style" counts as the attribute does; a viewBox or a
// viewport without area disables the marker: it keeps no content.
TEST(MarkerDefinition, OverflowInStyleAndViewportsWithoutArea) {
  const struct {
    const char* attributes;
    bool clipped;
    bool hasContent;
  } cases[] = {
      {"", true, true},
      {R"svg(style="overflow:visible")svg", false, true},
      {R"svg(overflow="visible" style="overflow: hidden")svg", true, true},
      {R"svg(viewBox="0 0 0 10")svg", true, false},
      {R"svg(markerWidth="0")svg", true, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.attributes);
    VyrTestResult result = Interpret(std::string(R"svg(<polyline points="0,0 10,0" marker-end="url(#x)"/>)svg") +
                                     R"svg(<marker id="x" )svg" + row.attributes +
                                     R"svg(><rect width="1" height="1"/></marker>)svg");
    ASSERT_EQ(result.Root()->GetChildCount(), 2);
    auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(1));
    ASSERT_NE(group, nullptr);
    auto* marker = VyrDynamicCast<VyrPrtMarkerElt>(group->GetChild(0));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetClipPath() != nullptr, row.clipped);
    EXPECT_EQ(marker->GetChildCount() > 0, row.hasContent);
  }
}

// A marked shape defined in "defs" and drawn by a "use" keeps its markers:
// the use interprets it afresh under its group, the copies included.
TEST(MarkerPlacement, AMarkedShapeReachedThroughAUseKeepsItsMarkers) {
  VyrTestResult result =
      Interpret(kMarkers + R"svg(<defs><polyline id="p" points="0,0 10,0" marker-end="url(#e)"/></defs>)svg"
                           R"svg(<use xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href="#p"/>)svg");
  auto* use = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(0));
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(PlacedMarkers(use), (std::vector<Placed>{{"e", {10, 0}}}));
}

TEST(MarkerPlacement, CopiesAreChargedToTheReferenceBudget) {
  // A mid marker on a path of 100,000 vertices, its content ten elements.
  std::string data = "M 0 0";
  for (int i = 0; i < 100000; ++i) data += " h 1";
  std::string content;
  for (int i = 0; i < 9; ++i) content += R"svg(<rect width="1" height="1"/>)svg";
  VyrSVGLimits limits;
  limits.maxReferencedElements = 20000;
  VyrTestResult result = Interpret(R"svg(<marker id="big">)svg" + content + R"svg(</marker><path d=")svg" + data +
                                       R"svg(" marker-mid="url(#big)"/>)svg",
                                   false, limits);
  EXPECT_EQ(result.result, static_cast<HRESULT>(0x8000000B));
  EXPECT_TRUE(result.HasCheck("referencedElements <= limits.maxReferencedElements"));
  EXPECT_LE(PlacedMarkers(result.Root()).size(), 2000u);
}

TEST(MarkerDefinition, DisplayDoesNotHideTheContent) {
  VyrTestResult result = Interpret(R"svg(<marker id="d" display="none" fill="blue"><rect width="1" height="1"/></marker>)svg"
                                   R"svg(<g display="none"><marker id="g"><rect width="1" height="1"/></marker></g>)svg"
                                   R"svg(<line x2="10" marker-start="url(#d)" marker-end="url(#g)"/>)svg");
  ASSERT_EQ(PlacedMarkers(result.Root()).size(), 2u);
  for (int index : {2, 3}) {
    auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(index));
    ASSERT_NE(group, nullptr);
    auto* marker = VyrDynamicCast<VyrPrtMarkerElt>(group->GetChild(0));
    auto* rect = VyrDynamicCast<VyrPrtRectangleElt>(marker->GetChild(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(marker->GetVisibility(), 1);
    EXPECT_NE(rect->GetDrawStyle(), 0) << index;
  }
}

TEST(MarkerVertices, DirectionsFollowTheOutline) {
  VyrTestResult result = Interpret(R"svg(<path d="M 0 0 C 0 10 10 10 10 0 A 5 5 0 0 1 20 0"/>)svg");
  auto* path = VyrDynamicCast<VyrPrtPathElt>(result.Root()->GetChild(0));
  ASSERT_NE(path, nullptr);
  std::vector<SVGMarkerVertex> vertices;
  SVGForEachMarkerVertex(*path, false, 100, [&](const SVGMarkerVertex& iVertex, SVGMarkerVertexPlace) {
    vertices.push_back(iVertex);
    return true;
  });
  ASSERT_EQ(vertices.size(), 3u);
  const double quarter = std::acos(-1.0) / 2;
  // The curve leaves downwards (y grows down the page), arrives upwards, and
  // the arc over it leaves upwards and arrives downwards.
  EXPECT_NEAR(vertices[0].angle, quarter, 1e-9);
  EXPECT_NEAR(vertices[1].angle, -quarter, 1e-9);
  EXPECT_NEAR(vertices[2].angle, quarter, 1e-9);
  EXPECT_TRUE(Near(vertices[2].point, {20, 0}));
}

}  // namespace

namespace {

TEST(MarkerDump, GroupsShowTheContentAndHowItIsPlaced) {
  VyrTestResult result = Interpret(R"svg(<marker id="a" orient="auto" markerUnits="userSpaceOnUse" refX="4">)svg"
                                   R"svg(<rect width="1" height="1"/></marker><line x2="10" marker-end="url(#a)"/>)svg");
  const std::string json = VyrRootsJson(result);
  EXPECT_NE(json.find(R"("transform":[["translate",10,0]])"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("class":"VyrPrtMarkerElt","id":"a")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("transform":[["translate",-4,0]])"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("orientAuto":true,"orientAngle":0,"strokeWidthUnits":false)"), std::string::npos) << json;
}

}  // namespace
