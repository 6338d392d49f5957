#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGBudget.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"

namespace {

using Step = VyrPrtTransformStep;

// The transform steps as compact text: "T0,100 SY-1 SX0.5".
std::string Steps(const VyrPrtGraphicPrimitiveElt* ipElt) {
  std::string text;
  for (const Step& step : ipElt->GetTransformAttributes().GetSteps()) {
    if (!text.empty()) text += ' ';
    auto number = [](double iValue) { return VyrUnicodeString::FormatDouble(iValue).Str(); };
    switch (step.type) {
      case Step::Translation: text += "T" + number(step.translation.x) + "," + number(step.translation.y); break;
      case Step::ScaleX: text += "SX" + number(step.scale); break;
      case Step::ScaleY: text += "SY" + number(step.scale); break;
      default: text += "?"; break;
    }
  }
  return text;
}

VyrPrtGraphicPrimitiveElt* FirstChild(const VyrTestResult& iResult) {
  return iResult.Root() ? iResult.Root()->GetChild(0) : nullptr;
}

TEST(NestedSVG, PlacementAndViewBox) {
  struct Case {
    const char* name;
    const char* inner;
    bool clockwise;
    const char* steps;
  } cases[] = {
      {"nothing given, turned", "<svg/>", true, ""},
      {"nothing given", "<svg/>", false, ""},
      {"scaled viewBox, turned", R"(<svg width="100" height="50" viewBox="0 0 200 100"/>)", true,
       "T0,600 SY-1 SX0.5 SY0.5 T0,600 SY-1 T0,600 SY-1 T-0,-0 T0,600 SY-1"},
      {"scaled viewBox", R"(<svg width="100" height="50" viewBox="0 0 200 100"/>)", false, "SX0.5 SY0.5 T-0,-0"},
      {"moved, turned", R"(<svg x="10" y="20"/>)", true, "T0,600 SY-1 T10,20 T0,600 SY-1"},
      {"viewBox offset", R"(<svg viewBox="5 6 800 600"/>)", false, "T-5,-6"},
  };
  for (const auto& c : cases) {
    VyrTestOptions options;
    options.clockwise = c.clockwise;
    std::string svg = std::string(R"(<svg width="800" height="600">)") + c.inner + "</svg>";
    VyrTestResult result = VyrInterpretSnippet(svg, options);
    VyrPrtGraphicPrimitiveElt* group = FirstChild(result);
    ASSERT_NE(group, nullptr) << c.name;
    EXPECT_STREQ(group->ClassName(), "VyrPrtGroupElt") << c.name;
    EXPECT_EQ(Steps(group), c.steps) << c.name;
  }
}

TEST(NestedSVG, ReleasesOnlyItsOwnDefinitions) {
  // Inside a group: a root with two nested svg children would make them roots.
  const char* svg = R"(<svg width="100" height="100"><g>
      <defs><rect id="outer" width="10" height="10"/></defs>
      <svg><defs><rect id="inner" width="10" height="10"/></defs><use xlink:href="#inner"/></svg>
      <svg><g><defs><rect id="deeper" width="10" height="10"/></defs></g></svg>
      <use xlink:href="#outer"/>
      <use xlink:href="#inner"/>
      <use xlink:href="#deeper"/>
    </g></svg>)";
  VyrTestResult result = VyrInterpretSnippet(svg);
  auto* root = VyrDynamicCast<VyrPrtNodeTreeElt>(result.Root()->GetChild(0));
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetChildCount(), 5);
  auto* nested = VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(0));
  ASSERT_NE(nested, nullptr);
  auto* innerUse = VyrDynamicCast<VyrPrtNodeTreeElt>(nested->GetChild(0));
  ASSERT_NE(innerUse, nullptr);
  EXPECT_EQ(innerUse->GetChildCount(), 1);  // found inside its viewport
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(2))->GetChildCount(), 1);  // kept after it
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(3))->GetChildCount(), 0);  // released with it
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(4))->GetChildCount(), 0);  // also from deeper inside
}

int AcceptEffect(SVGParserContext&, const VyrIDOMElement_var&, VyrPrtGraphicPrimitiveElt*, VyrPrtGraphicPrimitiveElt*,
                 int*) {
  return 0;
}

TEST(NestedSVG, HandlesEffectsLikeAGroup) {
  // The real chain, with stand-ins for the effect handlers.
  std::vector<SVGDispatchEntry> chain(SVGDefaultDispatchChain().begin(), SVGDefaultDispatchChain().end());
  for (SVGDispatchEntry& entry : chain)
    if (entry.step == SVGStepEffects) entry.handler = AcceptEffect;
  SVGParserContext context;
  context.dispatchChain = chain;
  VyrIDOMElement_var svg;
  ASSERT_GE(MMParsingTools::BuildParser(R"(<svg><svg><clipPath id="c"/><mask/><filter/></svg></svg>)", "SVG", svg), 0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  SVGParseDocumentRoot(context, svg, model.Get());
  EXPECT_EQ(context.clipPathList.size(), 1u);
  EXPECT_EQ(context.maskList.size(), 1u);
  EXPECT_EQ(context.filterList.size(), 1u);
}

TEST(Definitions, DefinedElementsAreDrawnOnlyThroughUse) {
  const char* svg = R"(<svg width="200" height="200">
      <use xlink:href="#later"/>
      <defs><rect id="box" width="100" height="100"/><rect id="later"/></defs>
      <use xlink:href="#box" width="50" height="50"><desc>a use</desc><rect/></use>
    </svg>)";
  VyrTestOptions options;
  options.clockwise = false;
  VyrTestResult result = VyrInterpretSnippet(svg, options);
  VyrPrtImageElt* root = result.Root();
  ASSERT_EQ(root->GetChildCount(), 2);  // the two uses; the defs draws nothing
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(0))->GetChildCount(), 0);
  auto* use = VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(1));
  ASSERT_EQ(use->GetChildCount(), 1);
  EXPECT_STREQ(use->GetChild(0)->ClassName(), "VyrPrtRectangleElt");
  EXPECT_EQ(Steps(use), "SX0.5 SY0.5");
  EXPECT_EQ(use->GetDescription().Str(), "a use");
  EXPECT_NE(result.StatisticsText().find("Description count = 1"), std::string::npos);
}

TEST(Definitions, SymbolOriginAndSize) {
  struct Case {
    bool clockwise;
    VyrMathPoint2D origin;
    const char* steps;
  } cases[] = {{false, {10, 20}, ""}, {true, {10, 540}, "T0,560"}};
  for (const auto& c : cases) {
    SVGParserContext context;
    context.clockwiseRef = c.clockwise;
    VyrIDOMElement_var svg;
    ASSERT_GE(MMParsingTools::BuildParser(R"(<svg width="800" height="600"><symbol id="s" viewBox="10 20 30 40"/></svg>)",
                                          "SVG", svg),
              0);
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    SVGParseDocumentRoot(context, svg, model.Get());
    ASSERT_EQ(context.defsList.size(), 1u);
    auto* symbol = VyrDynamicCast<VyrPrtSymbolElt>(context.defsList[0]->GetChild(0));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetOrigin(), c.origin);
    EXPECT_EQ(symbol->GetSize(), VyrMathVector2D(30, 40));
    EXPECT_EQ(Steps(symbol), c.steps);
    EXPECT_EQ(symbol->GetID().Str(), "s");
  }
}

TEST(Definitions, ColourProfilesMakeTheManager) {
  SVGParserContext context;
  VyrIDOMElement_var svg;
  ASSERT_GE(MMParsingTools::BuildParser(
                R"(<svg><defs><color-profile name="p" local="" xlink:href="p.icc"/></defs></svg>)", "SVG", svg),
            0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  SVGParseDocumentRoot(context, svg, model.Get());
  EXPECT_TRUE(context.colorProfileManager);
}

TEST(Definitions, AUseInsideWhatItNamesAddsNothing) {
  const char* svg = R"(<svg>
      <defs><g id="loop"><rect width="1" height="1"/><use xlink:href="#loop"/></g></defs>
      <use xlink:href="#loop"/>
      <g id="self"><use xlink:href="#self"/></g>
    </svg>)";
  VyrTestResult result = VyrInterpretSnippet(svg);
  EXPECT_TRUE(result.HasCheck("!IsInsideReferencedElement(ispUseElement, id)"));
  auto* outerUse = VyrDynamicCast<VyrPrtNodeTreeElt>(result.Root()->GetChild(0));
  ASSERT_EQ(outerUse->GetChildCount(), 1);
  auto* defined = VyrDynamicCast<VyrPrtNodeTreeElt>(outerUse->GetChild(0));
  ASSERT_EQ(defined->GetChildCount(), 2);
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(defined->GetChild(1))->GetChildCount(), 0);
  // The dump terminates: no element became its own ancestor.
  EXPECT_LT(VyrRootsJson(result).size(), 100000u);
}

TEST(Definitions, UsesThatDoubleAtEveryLevelStopAtTheBudget) {
  std::string svg = R"(<svg><defs><g id="g0"><rect width="1" height="1"/></g>)";
  for (int level = 1; level <= 30; ++level)
    svg += "<g id=\"g" + std::to_string(level) + "\"><use xlink:href=\"#g" + std::to_string(level - 1) +
           "\"/><use xlink:href=\"#g" + std::to_string(level - 1) + "\"/></g>";
  svg += R"(</defs><use xlink:href="#g30"/></svg>)";
  SVGParserContext context;
  context.budget->limits.maxReferencedElements = 5000;
  VyrIDOMElement_var root;
  ASSERT_GE(MMParsingTools::BuildParser(svg, "SVG", root), 0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrCheckCapture capture;
  SVGParseDocumentRoot(context, root, model.Get());
  // The budget is the document's now, and its check names the limit.
  EXPECT_TRUE(capture.Has("referencedElements <= limits.maxReferencedElements"));
  EXPECT_LE(context.budget->referencedElements, 5000u);
}

}  // namespace
