/*
 * Interprets rect, circle, ellipse and line snippets and compares the geometry, paint and
 * statistics of the resulting elements with worked values. InterpretShape wraps a snippet in a
 * root of a chosen size, and Child and RectOf take the typed element back out. The last test goes
 * round the interpreter: it calls the four handlers directly, with a context and statistics of its
 * own, to see that refused arguments change neither. Unless a test gives another size the viewport
 * is 200 by 100, and percentages and turned y values are worked from those two numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "VyrTestSupport.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "interpreter/SVGStatistics.h"
#include "parsing/MMParsingTools.h"

namespace {

VyrTestOptions Flag(bool iClockwise) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  return options;
}

// Interprets one shape inside a root of the given size.
VyrTestResult InterpretShape(const std::string& iShape, bool iClockwise = false, const char* iSize = "200 100") {
  // iSize is two numbers with one space between them: the text before the space becomes the width,
  // the text after it the height. It stays text, so a size such as "200 1.7e308" reaches the
  // parser as written. Without a space both sides get the whole text, because npos + 1 wraps to 0.
  std::string size(iSize);
  std::string svg = "<svg width=\"" + size.substr(0, size.find(' ')) + "\" height=\"" +
                    size.substr(size.find(' ') + 1) + "\">" + iShape + "</svg>";
  return VyrInterpretSnippet(svg, Flag(iClockwise));
}

// Null without a root or when the child is of another class; a test that uses the wrong index
// therefore fails on its assertion.
template <class Elt>
Elt* Child(const VyrTestResult& iResult, int iIndex = 0) {
  VyrPrtImageElt* root = iResult.Root();
  return root ? VyrDynamicCast<Elt>(root->GetChild(iIndex)) : nullptr;
}

// first is the corner at x, y and second the one at x plus width, y plus height. With y turned,
// second has the smaller y for a positive height.
struct Corners {
  VyrMathPoint2D first, second;
  double rx = 0.0, ry = 0.0;
};

// Copies the values out of the element, so a caller may pass a temporary result. Without a
// rectangle it records a failure that does not stop the test and returns zero radii, so a loop
// over cases goes on to the next one.
Corners RectOf(const VyrTestResult& iResult) {
  Corners corners;
  if (auto* rect = Child<VyrPrtRectangleElt>(iResult)) {
    rect->GetPoints(corners.first, corners.second);
    rect->GetRadius(corners.rx, corners.ry);
  } else {
    ADD_FAILURE() << "no rectangle";
  }
  return corners;
}

// ---------------------------------------------------------------- geometry

TEST(Rectangle, OneGivenRadiusServesForBoth) {
  struct Case {
    const char* attributes;
    double rx, ry;
  } cases[] = {
      {R"(rx="5")", 5, 5},
      {R"(ry="5")", 5, 5},
      {"", 0, 0},
      {R"(rx="0" ry="3")", 3, 3},
      {R"(rx="2" ry="3")", 2, 3},
      {R"(width="20" height="20" rx="30")", 30, 30},  // no clamping to half the size
      {R"(rx="-4")", -4, -4},                           // nor a sign test
  };
  // A stated zero counts as missing: rx 0 with ry 3 gives 3 for both. When both are nonzero, as
  // with 2 and 3, each keeps its own value.
  for (const Case& c : cases) {
    Corners corners = RectOf(InterpretShape(std::string("<rect ") + c.attributes + "/>"));
    EXPECT_DOUBLE_EQ(corners.rx, c.rx) << c.attributes;
    EXPECT_DOUBLE_EQ(corners.ry, c.ry) << c.attributes;
  }
}

TEST(Rectangle, CornersFollowTheYTurn) {
  const char* rect = R"(<rect x="10" y="20" width="30" height="40"/>)";
  // The y turns first, 100 - 20 = 80, and the height is then taken off it, 80 - 40 = 40. The x
  // values are the same in both modes.
  Corners turned = RectOf(InterpretShape(rect, true));
  EXPECT_EQ(turned.first, VyrMathPoint2D(10, 80));
  EXPECT_EQ(turned.second, VyrMathPoint2D(40, 40));
  Corners plain = RectOf(InterpretShape(rect, false));
  EXPECT_EQ(plain.first, VyrMathPoint2D(10, 20));
  EXPECT_EQ(plain.second, VyrMathPoint2D(40, 60));
}

TEST(Rectangle, PercentagesUseTheViewportSide) {
  // Horizontal values are shares of 200 and vertical ones of 100, so the same 10% gives 20 for x
  // and rx but 10 for y and ry. Both radii are given, so neither is filled in from the other.
  Corners corners = RectOf(InterpretShape(R"(<rect x="10%" y="10%" width="50%" height="50%" rx="10%" ry="10%"/>)"));
  EXPECT_EQ(corners.first, VyrMathPoint2D(20, 10));
  EXPECT_EQ(corners.second, VyrMathPoint2D(120, 60));  // width 100, height 50
  EXPECT_DOUBLE_EQ(corners.rx, 20);
  EXPECT_DOUBLE_EQ(corners.ry, 10);
}

TEST(Rectangle, PercentSignFirstOrGarbageLeavesZero) {
  struct Case {
    const char* attributes;
    double width;
  } cases[] = {
      {R"(width="%50")", 0}, {R"(width="abc")", 0}, {R"(width="")", 0}, {R"(width="1in")", 90},
  };
  // With no x the first corner is at 0, so the second corner's x is the width itself. An inch
  // reads as 90 units.
  for (const Case& c : cases) {
    Corners corners = RectOf(InterpretShape(std::string("<rect ") + c.attributes + "/>"));
    EXPECT_DOUBLE_EQ(corners.second.x, c.width) << c.attributes;
  }
}

TEST(Circle, PercentRadiusIsOfTheNormalisedDiagonal) {
  // Unequal sides tell the possible bases apart: the diagonal is sqrt(125000), about 353.55, so
  // the radius is about 35.36, where the width alone would give 30 and the height alone 40.
  auto result = InterpretShape(R"(<circle cx="5" cy="6" r="10%"/>)", false, "300 400");
  auto* circle = Child<VyrPrtCircleElt>(result);
  ASSERT_TRUE(circle);
  EXPECT_NEAR(circle->GetRadius(), 0.1 * std::sqrt((300.0 * 300.0 + 400.0 * 400.0) / 2.0), 1e-9);
  EXPECT_EQ(circle->GetCenter(), VyrMathPoint2D(5, 6));
}

TEST(Circle, MissingCenterYSitsAtTheBottomWhenTurned) {
  struct Case {
    bool clockwise;
    double y;
  } cases[] = {{true, 100}, {false, 0}};
  // A missing cy is 0 in the document and is turned like a written one: 100 - 0 = 100.
  for (const Case& c : cases) {
    auto result = InterpretShape(R"(<circle cx="5" r="3"/>)", c.clockwise);
    auto* circle = Child<VyrPrtCircleElt>(result);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->GetCenter(), VyrMathPoint2D(5, c.y)) << c.clockwise;
    EXPECT_DOUBLE_EQ(circle->GetRadius(), 3);
  }
}

TEST(Ellipse, AMissingRadiusStaysZero) {
  auto result = InterpretShape(R"(<ellipse cx="10" cy="30" rx="4"/>)", true);
  auto* ellipse = Child<VyrPrtEllipseElt>(result);
  ASSERT_TRUE(ellipse);
  EXPECT_EQ(ellipse->GetCenter(), VyrMathPoint2D(10, 70));
  EXPECT_DOUBLE_EQ(ellipse->GetHorzRadius(), 4);
  // Unlike a rectangle, an ellipse does not lend its one given radius to the other axis.
  EXPECT_DOUBLE_EQ(ellipse->GetVertRadius(), 0);
}

TEST(Line, EndPointsAreReadAndTurned) {
  struct Case {
    const char* line;
    bool clockwise;
    VyrMathPoint2D start, end;
  } cases[] = {
      {"<line/>", false, {0, 0}, {0, 0}},
      {"<line/>", true, {0, 100}, {0, 100}},
      {R"(<line x1="1" y1="2" x2="50%" y2="50%"/>)", false, {1, 2}, {100, 50}},
      {R"(<line x1="1" y1="2" x2="3" y2="4"/>)", true, {1, 98}, {3, 96}},
  };
  // The turn also applies to coordinates left out, so an empty line has both ends at y 100.
  // Percentages follow the axis: 50% is 100 for x2 and 50 for y2.
  for (const Case& c : cases) {
    auto result = InterpretShape(c.line, c.clockwise);
    auto* line = Child<VyrPrtLineElt>(result);
    ASSERT_TRUE(line) << c.line;
    EXPECT_EQ(line->GetStartPoint(), c.start) << c.line << c.clockwise;
    EXPECT_EQ(line->GetEndPoint(), c.end) << c.line << c.clockwise;
  }
}

// Values that overflow on the way (a unit, the turn, a corner plus a size)
// read as unreadable ones, never as infinities in the model.
TEST(Shapes, OverflowingValuesReadAsUnreadable) {
  struct Case {
    const char* shape;
    bool clockwise;
    const char* size;
    VyrMathPoint2D first, second;  ///< rectangle corners, or circle centre and (radius, 0)
  } cases[] = {
      {R"(<rect x="1e308" width="1e308" height="10"/>)", false, "200 100", {1e308, 0}, {1e308, 10}},
      {R"(<rect x="1e308" width="1e308" height="10"/>)", true, "200 100", {1e308, 100}, {1e308, 90}},
      {R"(<rect y="1e308" width="1" height="1e308"/>)", false, "200 100", {0, 1e308}, {1, 1e308}},
      {R"(<rect y="1e308" width="1" height="1e308"/>)", true, "200 100", {0, 100 - 1e308}, {1, 100 - 1e308}},
      {R"(<rect width="1e308in" height="1e308in"/>)", false, "200 100", {0, 0}, {0, 0}},
      {R"(<circle cx="1e308in" cy="5" r="1e308in"/>)", false, "200 100", {0, 5}, {0, 0}},
      {R"(<circle cx="1" cy="-1.7e308" r="2"/>)", true, "200 1.7e308", {1, 1.7e308}, {2, 0}},
  };
  // An unreadable size counts as 0, so the second corner falls back on the first: 1e308 + 1e308
  // exceeds the largest double, about 1.8e308, and x stays at 1e308. In inches, 1e308 overflows
  // when multiplied by 90 and reads as 0. In the last case the turn, 1.7e308 + 1.7e308, overflows,
  // so cy counts as missing and lands at the height.
  for (const Case& c : cases) {
    auto result = InterpretShape(c.shape, c.clockwise, c.size);
    VyrMathPoint2D first, second;
    // The circle is looked for first, because RectOf records a failure when the child is not a
    // rectangle.
    if (auto* circle = Child<VyrPrtCircleElt>(result)) {
      first = circle->GetCenter();
      second = {circle->GetRadius(), 0};
    } else {
      const Corners corners = RectOf(result);
      first = corners.first;
      second = corners.second;
    }
    EXPECT_EQ(first, c.first) << c.shape << " clockwise " << c.clockwise;
    EXPECT_EQ(second, c.second) << c.shape << " clockwise " << c.clockwise;
  }
}

TEST(Shapes, TransformIsAppendedToTheElement) {
  // The svg delimiter is needed: a transform value ends in a parenthesis and a quote, which would
  // close a plain raw string early.
  auto result = InterpretShape(R"svg(<rect transform="translate(3,4)"/><line transform="rotate(30)"/>)svg");
  auto* rect = Child<VyrPrtRectangleElt>(result, 0);
  auto* line = Child<VyrPrtLineElt>(result, 1);
  ASSERT_TRUE(rect && line);
  // This asks only that a step was recorded, not which kind or value.
  EXPECT_FALSE(rect->GetTransformAttributes().GetSteps().empty());
  EXPECT_FALSE(line->GetTransformAttributes().GetSteps().empty());
}

// ---------------------------------------------------------------- shared steps

TEST(Shapes, DescriptionsAndTitlesAreTakenByEveryShape) {
  // Lines take them too, like their sister shapes.
  for (const char* tag : {"rect", "circle", "ellipse", "line"}) {
    // The g is a child of another kind beside the title and the description, so these two have to
    // be picked out by their tags.
    std::string shape = std::string("<") + tag + "><title>T</title><desc>D</desc><g/></" + tag + ">";
    auto result = InterpretShape(shape);
    auto* element = Child<VyrPrtGraphicPrimitiveElt>(result);
    ASSERT_TRUE(element) << tag;
    EXPECT_EQ(element->GetTitle().Str(), "T") << tag;
    EXPECT_EQ(element->GetDescription().Str(), "D") << tag;
    // Searched for and not compared whole, since the text also has a line for the shape, which
    // differs with the tag.
    EXPECT_NE(result.StatisticsText().find("Description count = 1"), std::string::npos) << tag;
  }
}

TEST(Shapes, FillDoesNotReachALine) {
  auto result = InterpretShape(R"(<line fill="red" fill-opacity="0.5" stroke-opacity="0.5"/>
                                  <rect fill="red" fill-opacity="0.5"/>)");
  auto* line = Child<VyrPrtLineElt>(result, 0);
  auto* rect = Child<VyrPrtRectangleElt>(result, 1);
  ASSERT_TRUE(line && rect);
  // Equal to a default object as a whole, so neither the colour nor the opacity arrived. The
  // stroke opacity on the same line did, which shows that its paint attributes were read.
  EXPECT_EQ(line->GetFillAttributes(), VyrPrtFillAttributes());
  EXPECT_EQ(line->GetStrokeAttributes().GetStrokeOpacity(), 128);
  EXPECT_EQ(rect->GetFillAttributes().GetFillOpacity(), 128);
  // The index that red receives is left open; it only has to differ from the default one.
  EXPECT_NE(rect->GetFillAttributes().GetFillColorIndex(), VyrPrtFillAttributes().GetFillColorIndex());
}

TEST(Shapes, StyleOfOneShapeDoesNotLeakToTheNextSibling) {
  auto result = InterpretShape(R"(<rect stroke="red" stroke-opacity="0.5" color="blue"
                                        style="stroke-width:7;fill:red;display:none"/>
                                  <circle r="1"/>)");
  auto* first = Child<VyrPrtRectangleElt>(result, 0);
  auto* sibling = Child<VyrPrtCircleElt>(result, 1);
  ASSERT_TRUE(first && sibling);
  // Shows that the style was applied to the first shape; otherwise the defaults on the sibling
  // would prove nothing.
  EXPECT_DOUBLE_EQ(first->GetStrokeAttributes().GetStrokeWidth(), 7);
  EXPECT_EQ(sibling->GetStrokeAttributes(), VyrPrtStrokeAttributes());
  EXPECT_EQ(sibling->GetFillAttributes(), VyrPrtFillAttributes());
  // 6 is the draw style of a shape that nothing has changed, so the display:none before it did not
  // carry over.
  EXPECT_EQ(sibling->GetDrawStyle(), 6);
}

TEST(Shapes, DisplayRunsAfterPaintAndStyle) {
  // A paint stated anywhere on the element sets its draw-style bit before
  // the display step switches drawing off.
  for (const char* shape : {R"(<rect display="none" fill="red"/>)", R"(<rect display="none" style="fill:red"/>)",
                            R"(<line visibility="hidden" style="stroke:red"/>)"}) {
    // In these snippets the switch is written before the paint, so the order in the tag is not
    // what decides. The paint comes once from an attribute and twice from a style, and both
    // sources have to be read before the display step.
    auto result = InterpretShape(shape);
    auto* element = Child<VyrPrtBaseShapeElt>(result);
    ASSERT_TRUE(element) << shape;
    EXPECT_EQ(element->GetDrawStyle(), 0) << shape;
  }
}

TEST(Shapes, AttributesOfTheElementItselfAreRecorded) {
  auto result = InterpretShape(R"svg(<ellipse id="e1" xml:space="preserve" opacity="0.5" clip-path="url(#c)"
                                              mask="url(#m)" filter="url(#f)"/>)svg");
  auto* ellipse = Child<VyrPrtEllipseElt>(result);
  ASSERT_TRUE(ellipse);
  EXPECT_EQ(ellipse->GetID().Str(), "e1");
  EXPECT_EQ(ellipse->GetSpaceHandling().Str(), "preserve");
  EXPECT_EQ(ellipse->GetOpacity(), 128);
  // A reference is stored as the bare identifier, url(#c) as c. The snippet defines none of the
  // three targets, so the identifier is kept whether or not it can be resolved.
  EXPECT_EQ(ellipse->GetClipPathID().Str(), "c");
  EXPECT_EQ(ellipse->GetMaskID().Str(), "m");
  EXPECT_EQ(ellipse->GetFilterID().Str(), "f");
}

TEST(Shapes, StatisticsCountEachShape) {
  auto result = InterpretShape(R"(<rect/><line/><rect><desc>d</desc></rect><circle/><ellipse/><line/>)");
  // The lines follow the statistics' own order, not the document's, and kinds that do not occur
  // are left out.
  EXPECT_EQ(result.StatisticsText(),
            "Circle count = 1\nEllipse count = 1\nLine count = 2\nRectangle count = 2\nDescription count = 1");
}

// ---------------------------------------------------------------- handler checks

TEST(Shapes, NullArgumentsAreRefusedBeforeAnyChange) {
  struct Case {
    const char* tag;
    SVGElementHandler handler;
    const char* elementCheck;
    const char* modelCheck;
    // Points to the class's static function, so one loop can create the right element by class
    // name for each handler.
    const VyrMetaObject& (*meta)();
  } cases[] = {
      {"rect", SVGHandleRect, "ispRectElement", "ioprGPRectElt", &VyrPrtRectangleElt::MetaObject},
      {"circle", SVGHandleCircle, "ispCircleElement", "ioprGPCircleElt", &VyrPrtCircleElt::MetaObject},
      {"ellipse", SVGHandleEllipse, "ispEllipseElement", "ioprGPEllipseElt", &VyrPrtEllipseElt::MetaObject},
      {"line", SVGHandleLine, "ispLineElement", "ioprGPLineElt", &VyrPrtLineElt::MetaObject},
  };
  for (const Case& c : cases) {
    SVGParserContext context;
    SVGStatistics statistics;
    // Attached before the calls, so that a handler that counted before testing its arguments would
    // show in the counters below.
    context.AttachStatistics(&statistics);
    VyrIDOMElement_var element;
    ASSERT_GE(MMParsingTools::BuildParser(std::string("<") + c.tag + R"( fill="red"/>)", "SVG", element), 0);
    auto shape = VyrPrtEltFactory::Get().CreateElement(c.meta().ClassName());
    auto group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();

    VyrCheckCapture capture;
    // The shape is valid here, so only the missing document element can cause the refusal. The
    // next call turns this round.
    EXPECT_EQ(c.handler(context, VyrIDOMElement_var{}, shape.Get(), nullptr, nullptr), -1) << c.tag;
    EXPECT_TRUE(capture.Has(c.elementCheck)) << c.tag;
    EXPECT_EQ(c.handler(context, element, nullptr, nullptr, nullptr), -1) << c.tag;
    EXPECT_TRUE(capture.Has(c.modelCheck)) << c.tag;
    // The null call has already recorded the same model check; without clearing, the next test
    // would pass on that old report.
    capture.Clear();
    // An element of another class is refused like a missing one.
    EXPECT_EQ(c.handler(context, element, group.Get(), nullptr, nullptr), -1) << c.tag;
    EXPECT_TRUE(capture.Has(c.modelCheck)) << c.tag;
    // Tested once for the three refused calls together: any of them that changed the state or
    // counted its shape would show here.
    EXPECT_EQ(context.drawStyle, 6) << c.tag;
    for (int counter : statistics.counters) EXPECT_EQ(counter, 0) << c.tag;

    capture.Clear();
    // The same context now accepts valid arguments, so the refusals left nothing behind that
    // blocks later work.
    EXPECT_EQ(c.handler(context, element, shape.Get(), nullptr, nullptr), 0) << c.tag;
    EXPECT_TRUE(capture.Reports().empty()) << c.tag;
    EXPECT_EQ(context.drawStyle, 6) << c.tag;  // restored after the element
  }
}

}  // namespace
