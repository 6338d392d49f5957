#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGBudget.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "structure/SVGViewBox.h"

namespace {

using Step = VyrPrtTransformStep;

// The transform steps as compact text: "T0,100 SY-1 SX0.5".
std::string Steps(const VyrPrtGraphicPrimitiveElt* ipElt) {
  // Steps are written in stored order with single spaces between them, and an element without
  // steps gives an empty string. A kind not named in the switch becomes "?", so an unexpected
  // rotation makes the comparison fail and does not vanish.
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
  // Steps multiply from left to right, so the rightmost acts on a point first. "T0,600 SY-1"
  // together take y to 600 - y, over the outer height. The turned cases with steps have this pair
  // on both sides: the point is turned back to document coordinates, mapped there, and turned
  // again.
  struct Case {
    const char* name;
    const char* inner;
    bool clockwise;
    const char* steps;
  } cases[] = {
      {"nothing given, turned", "<svg/>", true, ""},
      {"nothing given", "<svg/>", false, ""},
      // A viewBox at the origin needs no shift of its own.
      {"scaled viewBox, turned", R"(<svg width="100" height="50" viewBox="0 0 200 100"/>)", true,
       "T0,600 SY-1 SX0.5 SY0.5 T0,600 SY-1"},
      {"scaled viewBox", R"(<svg width="100" height="50" viewBox="0 0 200 100"/>)", false, "SX0.5 SY0.5"},
      {"moved, turned", R"(<svg x="10" y="20"/>)", true, "T0,600 SY-1 T10,20 T0,600 SY-1"},
      {"viewBox offset", R"(<svg viewBox="5 6 800 600"/>)", false, "T-5,-6"},
      {"wide viewBox meets a square, centred", R"(<svg width="100" height="100" viewBox="0 0 200 100"/>)", false,
       "T0,25 SX0.5 SY0.5"},
      {"wide viewBox stretched", R"(<svg width="100" height="100" viewBox="0 0 200 100" preserveAspectRatio="none"/>)",
       false, "SX0.5"},
  };
  // In the centred case the scale is the smaller of 100 / 200 and 100 / 100, so 0.5. The content
  // is then 50 high, which leaves 50 spare and puts 25 above it. Stretched, the axes scale apart,
  // 0.5 and 1, and a scale of 1 writes no step.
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
    </g></svg>)";
  // A use after the svg would now instantiate the released element from the
  // document, so the release is seen in the context's list.
  SVGParserContext context;
  VyrIDOMElement_var root;
  ASSERT_GE(MMParsingTools::BuildParser(svg, "SVG", root), 0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  SVGParseDocumentRoot(context, root, model.Get());
  // Three defs were read and one container is left. The one with "deeper" is gone too, although a
  // g lies between its defs and the svg that releases it.
  ASSERT_EQ(context.defsList.Size(), 1u);
  EXPECT_EQ(context.defsList.Containers()[0]->GetChild(0)->GetID().Str(), "outer");
  auto* group = VyrDynamicCast<VyrPrtNodeTreeElt>(model->GetImageElt(0)->GetChild(0));
  ASSERT_NE(group, nullptr);
  // A defs adds no child to the tree, so the group's children are the two nested svg elements at 0
  // and 1 and the last use at 2. For the same reason the use is child 0 of the first svg.
  auto* nested = VyrDynamicCast<VyrPrtNodeTreeElt>(group->GetChild(0));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(nested->GetChild(0))->GetChildCount(), 1);  // found inside its viewport
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(group->GetChild(2))->GetChildCount(), 1);   // kept after it
}

// Reports success and touches nothing, so whatever lands in the context's lists is put there by
// the code around the handler.
int AcceptEffect(SVGParserContext&, const VyrIDOMElement_var&, VyrPrtGraphicPrimitiveElt*, VyrPrtGraphicPrimitiveElt*,
                 int*) {
  return 0;
}

TEST(NestedSVG, HandlesEffectsLikeAGroup) {
  // The real chain, with stand-ins for the effect handlers.
  std::vector<SVGDispatchEntry> chain(SVGDefaultDispatchChain().begin(), SVGDefaultDispatchChain().end());
  // Only the handler of the effects entries is replaced; their order and the other entries stay as
  // they are. The loop works on a copy, so the default chain is unchanged for other tests.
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
  // A definition further on is instantiated from the document.
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(0))->GetChildCount(), 1);
  auto* use = VyrDynamicCast<VyrPrtNodeTreeElt>(root->GetChild(1));
  // The use is written with a desc and a rect inside it, yet has a single child: the referenced
  // box. Its own rect is not drawn, while its desc is still taken.
  ASSERT_EQ(use->GetChildCount(), 1);
  EXPECT_STREQ(use->GetChild(0)->ClassName(), "VyrPrtRectangleElt");
  EXPECT_EQ(Steps(use), "");  // width and height of a use size only a symbol or an svg
  EXPECT_EQ(use->GetDescription().Str(), "a use");
  EXPECT_NE(result.StatisticsText().find("Description count = 1"), std::string::npos);
}

TEST(Definitions, SymbolOriginAndSize) {
  struct Case {
    bool clockwise;
    VyrMathPoint2D origin;
    const char* steps;
  } cases[] = {{false, {10, 20}, ""}, {true, {10, 540}, ""}};  // a use places the symbol, it is not moved itself
  // Turned, the origin is the corner with the smaller y: the box spans 20 to 60 in the document,
  // so it starts at 600 - 60 = 540, not at 600 - 20 = 580. The size stays positive in both modes.
  for (const auto& c : cases) {
    SVGParserContext context;
    context.clockwiseRef = c.clockwise;
    VyrIDOMElement_var svg;
    ASSERT_GE(MMParsingTools::BuildParser(R"(<svg width="800" height="600"><symbol id="s" viewBox="10 20 30 40"/></svg>)",
                                          "SVG", svg),
              0);
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    SVGParseDocumentRoot(context, svg, model.Get());
    // The symbol is written outside any defs and still gets a container in the list, with itself
    // as the first child.
    ASSERT_EQ(context.defsList.Size(), 1u);
    auto* symbol = VyrDynamicCast<VyrPrtSymbolElt>(context.defsList.Containers()[0]->GetChild(0));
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
  // Asks only that the manager exists, not that the profile file was read.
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
  // The instantiated group holds the rect and the inner use. That use stays in the tree as an
  // element, but nothing is put under it, which is where the repetition is cut.
  ASSERT_EQ(defined->GetChildCount(), 2);
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(defined->GetChild(1))->GetChildCount(), 0);
  // The dump terminates: no element became its own ancestor.
  EXPECT_LT(VyrRootsJson(result).size(), 100000u);
}

TEST(Definitions, UsesThatDoubleAtEveryLevelStopAtTheBudget) {
  // Thirty levels, each using the one below twice, defined or drawn.
  for (bool defined : {true, false}) {
    std::string svg = defined ? "<svg><defs>" : "<svg>";
    svg += R"(<g id="g0"><rect width="1" height="1"/></g>)";
    // Level n asks for two copies of level n - 1, so g30 would need 2 to the power 30 copies of
    // g0, over a thousand million. A guard against self-reference does not help here, as no group
    // contains itself; only the count of references stops it.
    for (int level = 1; level <= 30; ++level)
      svg += "<g id=\"g" + std::to_string(level) + "\"><use xlink:href=\"#g" + std::to_string(level - 1) +
             "\"/><use xlink:href=\"#g" + std::to_string(level - 1) + "\"/></g>";
    svg += defined ? R"(</defs><use xlink:href="#g30"/></svg>)" : "</svg>";
    SVGParserContext context;
    // Lowered before the parse, so that the stop comes early and the bound tested below is a known
    // number.
    context.budget->limits.maxReferencedElements = 5000;
    VyrIDOMElement_var root;
    ASSERT_GE(MMParsingTools::BuildParser(svg, "SVG", root), 0);
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    // This path gives no test result to ask for checks, so the capture has to be in place before
    // the parse starts.
    VyrCheckCapture capture;
    SVGParseDocumentRoot(context, root, model.Get());
    // The budget is the document's now, and its check names the limit.
    EXPECT_TRUE(capture.Has("referencedElements <= limits.maxReferencedElements")) << defined;
    // The counter must not end above the limit, even though a reference beyond it was asked for.
    EXPECT_LE(context.budget->referencedElements, 5000u) << defined;
  }
}

TEST(ViewBox, AspectRatioFitsEveryAlignment) {
  // A 10 by 10 box in a 40 by 20 viewport: meet scales by 2 and leaves 20
  // across, shared out by the x alignment; slice scales by 4 and leaves 20
  // too many down, shared out by the y alignment.
  auto expectFit = [](const std::string& iText, double iScaleX, double iScaleY, double iOffsetX, double iOffsetY) {
    // The box starts at (5, 5), yet the offsets expected below hold only the alignment's share:
    // shifting the viewBox origin away is left to the caller.
    SVGViewBoxFit fit = SVGFitViewBox({5, 5, 10, 10}, 40, 20, SVGParseAspectRatio(iText));
    EXPECT_DOUBLE_EQ(fit.scaleX, iScaleX) << iText;
    EXPECT_DOUBLE_EQ(fit.scaleY, iScaleY) << iText;
    EXPECT_DOUBLE_EQ(fit.offsetX, iOffsetX) << iText;
    EXPECT_DOUBLE_EQ(fit.offsetY, iOffsetY) << iText;
  };
  const char* names[] = {"Min", "Mid", "Max"};
  const double shares[] = {0.0, 0.5, 1.0};
  // names and shares go together by index: Min takes none of the spare length, Mid half and Max
  // the whole. For xMidYMax slice, the box becomes 40 by 40, 20 too high for the viewport, so the
  // y offset is -20 and the x offset 0.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      std::string align = std::string("x") + names[x] + "Y" + names[y];
      expectFit(align, 2, 2, 20 * shares[x], 0);
      expectFit(align + " meet", 2, 2, 20 * shares[x], 0);
      expectFit(align + " slice", 4, 4, 0, -20 * shares[y]);
      expectFit("defer " + align, 2, 2, 20 * shares[x], 0);
    }
  // Each axis is fitted by itself, 40 / 10 = 4 and 20 / 10 = 2, so nothing is left over to align
  // and a slice after it changes nothing.
  expectFit("none", 4, 2, 0, 0);
  expectFit("none slice", 4, 2, 0, 0);
  // Missing or unreadable values are xMidYMid meet.
  for (const char* text : {"", "xmidymid", "xMinYMin crop", "xMinYMin meet extra"}) expectFit(text, 2, 2, 10, 0);
  // Without area on either side nothing is fitted.
  SVGViewBoxFit flat = SVGFitViewBox({0, 0, 0, 10}, 40, 20, {});
  // A box of width 0 gives the neutral fit, scale 1 and no offset, where 40 / 0 would have given
  // infinity.
  EXPECT_EQ(flat.scaleX, 1.0);
  EXPECT_EQ(flat.offsetX, 0.0);
}

TEST(Definitions, SymbolUsePlacement) {
  // The symbol's viewBox "10 20 30 40" fits a 60 by 40 viewport at (5, 7):
  // scale 1, centred 15 across, then the viewBox origin shifted away.
  const char* svg = R"(<svg width="800" height="600">
      <symbol id="s" viewBox="10 20 30 40" preserveAspectRatio="xMidYMid meet"><rect width="1" height="1"/></symbol>
      <use xlink:href="#s" x="5" y="7" width="60" height="40"/></svg>)";
  struct Case {
    bool clockwise;
    const char* steps;
  } cases[] = {{false, "T20,7 T-10,-20"}, {true, "T0,600 SY-1 T20,7 T0,600 SY-1 T0,600 SY-1 T-10,-20 T0,600 SY-1"}};
  // The scale is the smaller of 60 / 30 and 40 / 40, so 1, and writes no step. The x shift is 5 +
  // 15 = 20 and y stays at 7. When turned, the placement and the origin shift each get their own
  // pair of flips; the two pairs that meet in the middle cancel out but remain as separate steps.
  for (const auto& c : cases) {
    VyrTestOptions options;
    options.clockwise = c.clockwise;
    VyrTestResult result = VyrInterpretSnippet(svg, options);
    auto* use = VyrDynamicCast<VyrPrtNodeTreeElt>(FirstChild(result));
    ASSERT_NE(use, nullptr);
    ASSERT_EQ(use->GetChildCount(), 1);
    EXPECT_STREQ(use->GetChild(0)->ClassName(), "VyrPrtSymbolElt");
    EXPECT_EQ(Steps(use), c.steps) << c.clockwise;
  }
}

TEST(Definitions, UsesThroughTheDocumentNeverRepeatWithoutEnd) {
  struct Case {
    const char* name;
    std::string body;
    const char* check;
  } cases[] = {
      {"use of its own ancestor", R"(<g id="a"><rect width="1" height="1"/><g><use xlink:href="#a"/></g></g>)",
       "!IsInsideReferencedElement(ispUseElement, id)"},
      {"use of itself", R"(<use id="u" xlink:href="#u"/>)", "!IsInsideReferencedElement(ispUseElement, id)"},
      {"mutual uses", R"(<g id="a"><use xlink:href="#b"/></g><g id="b"><use xlink:href="#a"/></g>)",
       "!IsInsideReferencedElement(ispUseElement, id)"},
  };
  // In the mutual case neither use is written inside the group it names. The loop appears only
  // once b has been brought in under a, so the guard has to follow the path of references and not
  // just the written ancestors.
  for (const auto& c : cases) {
    VyrTestResult result = VyrInterpretSnippet("<svg>" + c.body + "</svg>");
    EXPECT_TRUE(result.HasCheck(c.check)) << c.name;
    // A bound on the dump's size shows that the tree stayed finite and small.
    EXPECT_LT(VyrRootsJson(result).size(), 100000u) << c.name;
  }
  // A chain of uses, each naming the next one further on, stops at the
  // nesting limit.
  std::string chain = "<svg>";
  // The identifiers all differ, so the guard against self-reference never applies. Each use names
  // an element not yet reached, which is brought in beneath it, and the depth grows by one link at
  // a time. The rect that closes the chain makes the last link resolve too.
  for (int link = 0; link < 2000; ++link)
    chain += "<use id=\"u" + std::to_string(link) + "\" xlink:href=\"#u" + std::to_string(link + 1) + "\"/>";
  chain += "<rect id=\"u2000\" width=\"1\" height=\"1\"/></svg>";
  EXPECT_TRUE(VyrInterpretSnippet(chain).HasCheck("nestingDepth <= limits.maxNestingDepth"));
}

TEST(SeveralRoots, UsesFindTheFirstElementOfTheDocumentWhicheverRootAsks) {
  // Each nested svg of the outermost one is a root of its own; a use in any
  // of them names the first element of the whole document with the
  // identifier, before or after its root.
  VyrTestResult result = VyrInterpretSnippet(R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">
      <svg><rect id="a" width="1" height="1"/><use xlink:href="#b"/></svg>
      <svg><use xlink:href="#a"/><rect id="a" width="2" height="2"/><g id="b"><rect/><rect/></g></svg>
      <svg><use xlink:href="#a"/><g id="b"><rect/></g></svg>
    </svg>)");
  ASSERT_EQ(result.RootCount(), 3);
  auto useOf = [&](int iRoot, int iChild) {
    return VyrDynamicCast<VyrPrtNodeTreeElt>(result.Root(iRoot)->GetChild(iChild));
  };
  auto* later = useOf(0, 1);
  ASSERT_TRUE(later && later->GetChildCount() == 1);
  EXPECT_EQ(VyrDynamicCast<VyrPrtNodeTreeElt>(later->GetChild(0))->GetChildCount(), 2);  // the first "b"
  for (int root : {1, 2}) {
    auto* use = useOf(root, 0);
    ASSERT_TRUE(use && use->GetChildCount() == 1) << root;
    auto* rect = VyrDynamicCast<VyrPrtRectangleElt>(use->GetChild(0));
    ASSERT_NE(rect, nullptr) << root;
    VyrMathPoint2D first, second;
    rect->GetPoints(first, second);
    EXPECT_EQ(second.x - first.x, 1.0) << root;  // the first "a"
  }
}

TEST(SeveralRoots, ReferencesInManyRootsStayLinear) {
  // Sprite sheets: thousands of nested svg roots, each referring to its own
  // path through a use. Were every root to index the document's
  // identifiers again, this would take minutes instead of a second or two.
  constexpr int kRoots = 20000;
  const char* kinds[] = {
      R"svg(<clipPath id="cI"><use xlink:href="#pI"/></clipPath><rect width="9" height="9" clip-path="url(#cI)"/>)svg",
      R"svg(<use xlink:href="#pI"/>)svg",
      R"svg(<mask id="cI"><use xlink:href="#pI"/></mask><rect width="9" height="9" mask="url(#cI)"/>)svg",
      R"svg(<pattern id="cI" width="4" height="4"><use xlink:href="#pI"/></pattern><rect width="9" height="9" fill="url(#cI)"/>)svg",
  };
  for (const std::string kind : kinds) {
    std::string doc = R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)";
    for (int i = 0; i < kRoots; ++i) {
      std::string sprite = R"(<svg viewBox="0 0 10 10"><path id="pI" d="M1 1h8v8z"/>)" + kind + "</svg>";
      const std::string number = std::to_string(i);
      for (std::size_t at; (at = sprite.find('I')) != std::string::npos;) sprite.replace(at, 1, number);
      doc += sprite;
    }
    doc += "</svg>";
    VyrTestOptions options;
    options.limits.maxElements = options.limits.maxReferencedElements = 20 * kRoots;
    VyrTestResult result = VyrInterpretSnippet(doc, options);
    EXPECT_EQ(result.result, S_OK) << kind;
    ASSERT_EQ(result.RootCount(), kRoots) << kind;
    EXPECT_TRUE(result.checks.empty()) << kind;
  }
}

TEST(Definitions, IdentifiersAreCaseSensitiveInTheSelfUseGuard) {
  // "Loop" is not "loop": the use draws the other group and nothing is
  // reported.
  VyrTestResult result =
      VyrInterpretSnippet(R"(<svg><g id="loop"><rect width="1" height="1"/></g><g id="Loop"><use xlink:href="#loop"/></g></svg>)");
  // A guard that ignored case would take the enclosing "Loop" for the target, report it and leave
  // the use empty.
  EXPECT_FALSE(result.HasCheck("!IsInsideReferencedElement(ispUseElement, id)"));
  auto* outer = VyrDynamicCast<VyrPrtNodeTreeElt>(result.Root()->GetChild(1));
  ASSERT_NE(outer, nullptr);
  auto* use = VyrDynamicCast<VyrPrtNodeTreeElt>(outer->GetChild(0));
  ASSERT_NE(use, nullptr);
  // The one child is what the use brought in, so the reference was followed and not merely left
  // unreported.
  EXPECT_EQ(use->GetChildCount(), 1);
}

}  // namespace
