#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "paint/SVGPatterns.h"
#include "parsing/MMParsingTools.h"

namespace {

using Step = VyrPrtTransformStep;

// Interprets the body inside a 100 x 100 root, without the vertical turn
// unless asked, so that coordinates read as written.
VyrTestResult Interpret(const std::string& iBody, bool iTurned = false) {
  VyrTestOptions options;
  options.clockwise = iTurned;
  return VyrInterpretSnippet(
      R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)svg" + iBody + "</svg>", options);
}

// The pattern a shape's fill links, the first child of the root.
const VyrPrtPatternElt* FilledPattern(const VyrTestResult& iResult, int iChild = 0) {
  VyrPrtImageElt* root = iResult.Root();
  VyrPrtGraphicPrimitiveElt* shape = root ? root->GetChild(iChild) : nullptr;
  return shape ? VyrDynamicCast<VyrPrtPatternElt>(shape->GetPattern()) : nullptr;
}

std::vector<Step::Type> StepTypes(const VyrPrtPatternElt& iPattern) {
  std::vector<Step::Type> types;
  for (const Step& step : iPattern.GetTransformAttributes().GetSteps()) types.push_back(step.type);
  return types;
}

TEST(PatternTile, AlignsOnTheImageOriginByWholeTiles) {
  struct Case {
    const char* name;
    double start, size, origin, side, expected;
  } cases[] = {
      {"BeforeTheOriginMovesForward", -25, 10, 0, 100, 5},
      {"InsideTheViewportStays", 5, 10, 0, 100, 5},
      {"PastTheViewportMovesBack", 250, 10, 0, 100, 0},
      {"PastTheViewportByPartTilesMovesBeforeTheOrigin", 255, 10, 0, 100, -5},
      {"ZeroSizeKeepsTheStart", -25, 0, 0, 100, -25},
      {"AHugeMoveThatOverflowsKeepsTheStart", -1e300, 1e-300, 0, 100, -1e300},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(SVGAlignPatternTile(c.start, c.size, c.origin, c.side), c.expected) << c.name;
}

TEST(Pattern, FillLinksTheTileAndCountsEachPattern) {
  VyrTestResult result = Interpret(
      R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="-25" y="5" width="10" height="20">)svg"
      R"svg(<rect width="5" height="5"/><marker/></pattern>)svg"
      R"svg(<pattern id="q"/>)svg"
      R"svg(<rect width="50" height="50" fill="url(#p)"/>)svg");
  const VyrPrtPatternElt* pattern = FilledPattern(result);
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->GetOrigin(), VyrMathPoint2D(5, 5));
  EXPECT_EQ(pattern->GetSize(), VyrMathVector2D(10, 20));
  // The rectangle is the pattern's content; the marker is not taken.
  ASSERT_EQ(pattern->GetChildCount(), 1);
  EXPECT_STREQ(pattern->GetChild(0)->ClassName(), "VyrPrtRectangleElt");
  auto* shape = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(0));
  const VyrPrtFillAttributes& fill = shape->GetFillAttributes();
  EXPECT_EQ(fill.GetFillStyle(), VyrPrtFillAttributes::kStylePattern);
  EXPECT_EQ(fill.GetPatternRefPoint(), VyrMathPoint2D(5, 5));
  EXPECT_EQ(fill.GetPatternSecondVector(), VyrMathVector2D(10, 0));
  EXPECT_EQ(fill.GetPatternFirstVector(), VyrMathVector2D(0, 20));
  // Only the shape is in the tree; the patterns stay definitions.
  EXPECT_EQ(result.Root()->GetChildCount(), 1);
  EXPECT_NE(result.StatisticsText().find("Pattern count = 2"), std::string::npos) << result.StatisticsText();
}

// The alignment's shift (from -25 to 5) comes first, then the viewBox's
// fit: its scale never moves the tile.
TEST(Pattern, ViewBoxScalesTheContentOutsideTheTolerance) {
  struct Case {
    const char* name;
    const char* viewBox;
    std::vector<Step::Type> steps;
  } cases[] = {
      {"HalfScale", R"(viewBox="0 0 20 20")", {Step::Translation, Step::ScaleX, Step::ScaleY}},
      {"WithinTheTolerance", R"(viewBox="0 0 9.95 9.95")", {Step::Translation}},
      {"NoViewBoxOnlyMovesByTheAlignment", "", {Step::Translation}},
      {"AViewBoxEqualToTheViewportIsFittedLikeAnyOther", R"(viewBox="0 0 100 100")",
       {Step::Translation, Step::ScaleX, Step::ScaleY}},
      {"AViewBoxOriginIsShiftedInsideTheScale", R"(viewBox="4 0 20 20")",
       {Step::Translation, Step::ScaleX, Step::ScaleY, Step::Translation}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VyrTestResult result = Interpret(
        std::string(R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="-25" width="10" height="10" )svg") +
        c.viewBox + R"svg(/><rect fill="url(#p)"/>)svg");
    const VyrPrtPatternElt* pattern = FilledPattern(result);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(StepTypes(*pattern), c.steps);
    const auto& steps = pattern->GetTransformAttributes().GetSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].translation, VyrMathVector2D(30, 0));
    if (c.steps.size() == 4) {
      EXPECT_EQ(steps[3].translation, VyrMathVector2D(-4, 0));
    }
  }
}

// "patternTransform" maps the pattern's space, tile and all, onto user
// space: it is kept apart from the content's mapping into the tile.
TEST(Pattern, PatternTransformIsKeptApartFromTheContentMapping) {
  VyrTestResult result = Interpret(
      R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10" viewBox="0 0 20 20")svg"
      R"svg( patternTransform="rotate(45)"/>)svg"
      R"svg(<pattern id="t" patternUnits="userSpaceOnUse" width="10" height="10" transform="rotate(45)"/>)svg"
      R"svg(<rect fill="url(#p)"/><rect fill="url(#t)"/>)svg");
  const VyrPrtPatternElt* rotated = FilledPattern(result, 0);
  const VyrPrtPatternElt* plain = FilledPattern(result, 1);
  ASSERT_TRUE(rotated && plain);
  EXPECT_EQ(StepTypes(*rotated), (std::vector<Step::Type>{Step::ScaleX, Step::ScaleY}));
  ASSERT_EQ(rotated->GetPatternTransform().GetSteps().size(), 1u);
  EXPECT_EQ(rotated->GetPatternTransform().GetSteps()[0].type, Step::Rotation);
  // "transform" alone is not a pattern's, and the tile needs no mapping.
  EXPECT_TRUE(StepTypes(*plain).empty());
  EXPECT_TRUE(plain->GetPatternTransform().IsEmpty());
}

TEST(Pattern, TurnedAxisMapsTheContentBetweenFlips) {
  VyrTestResult result = Interpret(
      R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10"/><rect fill="url(#p)"/>)svg", true);
  const VyrPrtPatternElt* pattern = FilledPattern(result);
  ASSERT_NE(pattern, nullptr);
  // An absent y reads as the viewport height once turned.
  EXPECT_EQ(pattern->GetOrigin(), VyrMathPoint2D(0, 100));
  const VyrMath3x3Matrix matrix = pattern->GetTransformAttributes().GetMatrix();
  // The content stays where it was written: the tile lies at the top.
  EXPECT_EQ(matrix.Apply({3, 97}), VyrMathPoint2D(3, 97));
}

TEST(Pattern, ContentIsResolvedAndItsStateDoesNotLeak) {
  VyrTestResult result = Interpret(
      R"svg(<pattern id="p" width="10" height="10" fill="blue"><rect filter="url(#f)"/><clipPath id="c"/></pattern>)svg"
      R"svg(<filter id="f"/>)svg"
      R"svg(<rect fill="url(#p)"/><rect/>)svg");
  const VyrPrtPatternElt* pattern = FilledPattern(result);
  ASSERT_NE(pattern, nullptr);
  ASSERT_EQ(pattern->GetChildCount(), 1);
  EXPECT_NE(pattern->GetChild(0)->GetFilter(), nullptr);
  auto* after = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(1));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetDrawStyle(), VyrPrtPaintAttributes::kDefaultDrawStyle);
}

// Patterns whose content fills with the one before double at each level:
// the references are charged, so the document stops at the budget.
TEST(Pattern, NestedPatternFillsAreChargedToTheReferenceBudget) {
  std::string body = R"svg(<pattern id="p0" width="1" height="1"><rect/><rect/></pattern>)svg";
  for (int level = 1; level < 30; ++level)
    body += "<pattern id=\"p" + std::to_string(level) + "\" width=\"1\" height=\"1\"><rect fill=\"url(#p" +
            std::to_string(level - 1) + ")\"/><rect fill=\"url(#p" + std::to_string(level - 1) + ")\"/></pattern>";
  body += R"svg(<rect fill="url(#p29)"/>)svg";
  VyrTestResult result = Interpret(body);
  EXPECT_TRUE(result.HasCheck("referencedElements <= limits.maxReferencedElements"));
}

// Without a root image the tile cannot be aligned: the handler fails after
// its check, and the inherited state is back as it was (the failed exit once
// left the definition reset in force for the siblings).
TEST(Pattern, AMissingRootImageFailsAndRestoresTheState) {
  VyrIDOMElement_var element;
  ASSERT_GE(MMParsingTools::BuildParser(R"(<pattern id="p" fill="none" width="10" height="10"/>)", "SVG", element), 0);
  SVGParserContext context;
  const int drawStyle = context.drawStyle;
  const VyrPrtFillAttributes fill = context.currentFill;
  VyrCheckCapture capture;
  int definitions = 0;
  EXPECT_EQ(SVGHandlePattern(context, element, nullptr, nullptr, &definitions), -1);
  EXPECT_TRUE(capture.Has("_pImageElt"));
  EXPECT_EQ(context.drawStyle, drawStyle);
  EXPECT_EQ(context.currentFill, fill);
  EXPECT_EQ(definitions, 1);
}

}  // namespace
