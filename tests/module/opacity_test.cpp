/*
 * Checks opacity, display and blending attributes at two levels: by calling the apply functions on
 * single elements, and by interpreting whole snippets. Element opacity and blending land on the
 * model element, while fill and stroke opacity build up in the parser context as values from 0 to
 * 255, which the snippet tests read back from finished shapes. Hiding shows either as draw style 0
 * or as visibility 0, depending on the visibilitySynchro option. Context state carries over from
 * call to call, so table tests make a new context for each row.
 */
#include <gtest/gtest.h>

#include <string>

#include "VyrTestSupport.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGOpacity.h"

namespace {

// A failed parse is recorded with its SVG text, but the test goes on with whatever element holds.
// ASSERT macros are no choice here, as they need a function that returns void.
VyrIDOMElement_var Parse(const std::string& iSvg) {
  VyrIDOMElement_var element;
  EXPECT_GE(MMParsingTools::BuildParser(VyrUnicodeString(iSvg), "SVG", element), 0) << iSvg;
  return element;
}

// The first child of the first root, cast to the class asked for.
template <class Elt>
Elt* FirstShape(const VyrTestResult& iResult, int iIndex = 0) {
  // iIndex selects a later child of the root. The result is null if there is no root or if the
  // child is of another class, so a wrong type shows up as a missing shape.
  VyrPrtImageElt* root = iResult.Root();
  return root ? VyrDynamicCast<Elt>(root->GetChild(iIndex)) : nullptr;
}

// The value is clamped to 0..1 and scaled by 255, with halves going up: 0.5 gives 127.5 and so
// 128, 0.1 gives 25.5 and so 26. Text that is not a number leaves the element as it was.
TEST(Opacity, ElementOpacityIsClampedAndRoundedToAByte) {
  struct Case {
    const char* attribute;  // "" for none
    int expected;           // 7 is the untouched preset
  } cases[] = {
      {R"(opacity="0.5")", 128}, {R"(opacity="1.5")", 255}, {R"(opacity="-2")", 0},
      {R"(opacity="0.1")", 26},  {R"(opacity="inherit")", 7}, {R"(opacity="abc")", 7},
      {R"(opacity="")", 7},      {"", 7},
  };
  for (const Case& c : cases) {
    SVGParserContext context;
    auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
    // No row can produce 7 by conversion, so finding it afterwards proves that nothing was
    // written.
    rect->SetOpacity(7);
    SVGApplyOpacityAttributes(context, Parse(std::string("<rect ") + c.attribute + "/>"), rect.Get());
    EXPECT_EQ(rect->GetOpacity(), c.expected) << c.attribute;
    // The element's own opacity must stay out of the factors that its children would inherit.
    EXPECT_EQ(context.currentFill.GetFillOpacity(), 255) << c.attribute;
    EXPECT_EQ(context.currentStroke.GetStrokeOpacity(), 255) << c.attribute;
  }
}

TEST(Opacity, StrokeAndFillFactorsMultiplyIntoTheInheritedOpacity) {
  SVGParserContext context;
  auto group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  // Nothing restores the context between the two calls, so what the group leaves there acts as the
  // inherited value for the rect.
  SVGApplyOpacityAttributes(context, Parse(R"(<g fill-opacity="0.5" stroke-opacity="0"/>)"), group.Get());
  EXPECT_EQ(context.currentFill.GetFillOpacity(), 128);
  SVGApplyOpacityAttributes(context, Parse(R"(<rect fill-opacity="0.5" stroke-opacity="1"/>)"), rect.Get());
  // Half of the inherited 128, not half of 255.
  EXPECT_EQ(context.currentFill.GetFillOpacity(), 64);
  EXPECT_EQ(context.currentStroke.GetStrokeOpacity(), 0);  // a child cannot raise it again
  EXPECT_EQ(rect->GetOpacity(), 255);                      // the factors never touch the element
}

// A number outside 0..1 is still read and clamped, so "2" gives 1.0. Text after the number, as in
// "50%", makes the whole value unreadable.
TEST(Opacity, ReadFactorRefusesWhatIsNotANumber) {
  struct Case {
    const char* value;
    bool read;
    double factor;  // -1 when untouched
  } cases[] = {
      {"0.25", true, 0.25}, {"2", true, 1.0},   {"-0.5", true, 0.0}, {"1e-1", true, 0.1},
      {"", false, -1.0},    {"inherit", false, -1.0}, {"50%", false, -1.0}, {"none", false, -1.0},
  };
  for (const Case& c : cases) {
    // Lies outside the clamped range, so a refused value that still wrote to the output would be
    // noticed.
    double factor = -1.0;
    EXPECT_EQ(SVGReadOpacityFactor(c.value, factor), c.read) << c.value;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.value;
  }
}

TEST(Opacity, FillOpacityIsMultipliedThroughAShape) {
  // Once by the attribute, once by the style, under a group's own factor.
  VyrTestResult result = VyrInterpretSnippet(R"svg(<svg width="100" height="100">
      <rect fill-opacity="0.5" style="fill-opacity:0.5"/>
      <g fill-opacity="0.5"><rect fill-opacity="0.5"/></g></svg>)svg");
  auto* single = FirstShape<VyrPrtRectangleElt>(result, 0);
  auto* group = FirstShape<VyrPrtGroupElt>(result, 1);
  ASSERT_TRUE(single);
  // The attribute takes 255 to 128 and the style takes that to 64; the style multiplies here
  // instead of replacing the attribute.
  EXPECT_EQ(single->GetFillAttributes().GetFillOpacity(), 64);
  ASSERT_TRUE(group);
  auto* nested = VyrDynamicCast<VyrPrtRectangleElt>(group->GetChild(0));
  ASSERT_TRUE(nested);
  // The same product, with the first half coming from the group and the second from the rect.
  EXPECT_EQ(nested->GetFillAttributes().GetFillOpacity(), 64);
}

TEST(Opacity, NullArgumentsAreReported) {
  SVGParserContext context;
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  VyrIDOMElement_var element = Parse(R"(<rect opacity="0.5" fill-opacity="0.5"/>)");
  // Has to exist before the calls whose reports it collects; the reports name the argument that
  // was null.
  VyrCheckCapture capture;
  SVGApplyOpacityAttributes(context, VyrIDOMElement_var{}, rect.Get());
  EXPECT_TRUE(capture.Has("ispXMLElement"));
  SVGApplyOpacityAttributes(context, element, nullptr);
  EXPECT_TRUE(capture.Has("iopGPElt"));
  // The second call had a readable fill-opacity of 0.5, which would have left 128. The null model
  // element must therefore stop the call before the context is touched.
  EXPECT_EQ(context.currentFill.GetFillOpacity(), 255);
}

// ---------------------------------------------------------------- display

struct HidingCase {
  const char* attributes;
  // Applies to both ways of hiding; each test turns it into its own expected numbers.
  bool hides;
};

// Shared by the next two tests, so both modes agree on what hides. "none" is matched without
// regard to case, an unknown visibility hides nothing, and visibility inside a style attribute has
// no effect.
const HidingCase kHidingCases[] = {
    {R"(display="none")", true},         {R"(display="NONE")", true},
    {R"(display="inline")", false},      {R"(visibility="hidden")", true},
    {R"(visibility="collapse")", true},  {R"(visibility="visible")", false},
    {R"(visibility="other")", false},    {R"(display="none" visibility="hidden")", true},
    {R"(style="visibility:hidden")", false},
};

TEST(Display, HidingSwitchesDrawingOffWithoutTheSynchroFlag) {
  for (const HidingCase& c : kHidingCases) {
    VyrTestResult result = VyrInterpretSnippet(std::string(R"(<svg width="100" height="100"><rect )") +
                                               c.attributes + "/></svg>");
    auto* rect = FirstShape<VyrPrtRectangleElt>(result);
    ASSERT_TRUE(rect) << c.attributes;
    // 6 is the draw style of a shape that states no paint and is not hidden.
    EXPECT_EQ(rect->GetDrawStyle(), c.hides ? 0 : 6) << c.attributes;
    EXPECT_EQ(rect->GetVisibility(), 1) << c.attributes;
  }
}

TEST(Display, HidingMarksTheElementInvisibleWithTheSynchroFlag) {
  VyrTestOptions options;
  options.visibilitySynchro = true;
  for (const HidingCase& c : kHidingCases) {
    // The plain rect after the tested one would show a hidden state that leaked to the next
    // sibling.
    VyrTestResult result = VyrInterpretSnippet(
        std::string(R"(<svg width="100" height="100"><rect )") + c.attributes + "/><rect/></svg>", options);
    auto* rect = FirstShape<VyrPrtRectangleElt>(result);
    auto* sibling = FirstShape<VyrPrtRectangleElt>(result, 1);
    ASSERT_TRUE(rect && sibling) << c.attributes;
    EXPECT_EQ(rect->GetVisibility(), c.hides ? 0 : 1) << c.attributes;
    // With the flag set, the draw style stays as it was and only the visibility tells that the
    // element is hidden.
    EXPECT_EQ(rect->GetDrawStyle(), 6) << c.attributes;
    EXPECT_EQ(sibling->GetVisibility(), 1) << c.attributes;  // not inherited
  }
}

// A child's own paint used to switch drawing back on below a hidden group;
// display "none" now hides the whole subtree in both ways of hiding, while
// the hidden group's siblings are drawn as before.
TEST(Display, DisplayNoneHidesTheWholeSubtree) {
  // Unlike visibility, display hides from the style attribute as well, so both spellings run in
  // both modes.
  const char* kHiders[] = {R"(display="none")", R"(style="display:none")"};
  for (bool synchro : {false, true}) {
    for (const char* hider : kHiders) {
      VyrTestOptions options;
      options.visibilitySynchro = synchro;
      VyrTestResult result = VyrInterpretSnippet(std::string(R"svg(<svg width="100" height="100"><g )svg") + hider +
                                                     R"svg(><rect visibility="visible"/><rect fill="red"/>
          <rect style="stroke:blue"/><g><rect fill="red" stroke="blue"/></g></g><rect fill="red"/></svg>)svg",
                                                 options);
      const std::string name = std::string(hider) + (synchro ? " synchro" : " draw style");
      auto* group = FirstShape<VyrPrtGroupElt>(result);
      auto* sibling = FirstShape<VyrPrtRectangleElt>(result, 1);
      ASSERT_TRUE(group && sibling) << name;
      // The nested group follows three rects, hence index 3.
      auto* inner = VyrDynamicCast<VyrPrtGroupElt>(group->GetChild(3));
      ASSERT_TRUE(inner) << name;
      // Each shape tries to show itself in a different way: by an explicit visibility, a fill
      // attribute, a stroke in its style, and paint one group further down. A failed cast leaves a
      // null entry, which the loop catches before use.
      VyrPrtBaseShapeElt* hidden[] = {VyrDynamicCast<VyrPrtRectangleElt>(group->GetChild(0)),
                                      VyrDynamicCast<VyrPrtRectangleElt>(group->GetChild(1)),
                                      VyrDynamicCast<VyrPrtRectangleElt>(group->GetChild(2)),
                                      VyrDynamicCast<VyrPrtRectangleElt>(inner->GetChild(0))};
      for (VyrPrtBaseShapeElt* pShape : hidden) {
        ASSERT_TRUE(pShape) << name;
        // Only the signal that belongs to the mode is checked; the other one is left open.
        if (synchro) EXPECT_EQ(pShape->GetVisibility(), 0) << name;
        else EXPECT_EQ(pShape->GetDrawStyle(), 0) << name;
      }
      // The red fill makes this 18 rather than the 6 of an unpainted shape. It is expected in both
      // modes, so the hidden state must end with the group.
      EXPECT_EQ(sibling->GetDrawStyle(), 18) << name;
      EXPECT_EQ(sibling->GetVisibility(), 1) << name;
    }
  }
}

// "visibility" hides only the element it is on: a child may state a paint
// of its own.
TEST(Display, HiddenVisibilityDoesNotHideTheSubtree) {
  VyrTestResult result = VyrInterpretSnippet(R"svg(<svg width="100" height="100">
      <g visibility="hidden"><rect/><rect fill="red"/></g></svg>)svg");
  auto* group = FirstShape<VyrPrtGroupElt>(result);
  ASSERT_TRUE(group);
  auto* plain = VyrDynamicCast<VyrPrtRectangleElt>(group->GetChild(0));
  auto* filled = VyrDynamicCast<VyrPrtRectangleElt>(group->GetChild(1));
  ASSERT_TRUE(plain && filled);
  // The rect has no paint of its own and so keeps the 0 that the hidden group left in the context.
  EXPECT_EQ(plain->GetDrawStyle(), 0);
  // Stating a fill turns drawing on again, but from the group's 0: the result is 16, where the
  // same fill outside a hidden group gives 18.
  EXPECT_EQ(filled->GetDrawStyle(), 16);
}

TEST(Display, NullModelElementIsReportedAndNullDomElementReadsNothing) {
  SVGParserContext context;
  VyrCheckCapture capture;
  SVGApplyDisplayAttributes(context, Parse(R"(<rect display="none"/>)"), nullptr);
  EXPECT_TRUE(capture.Has("iopGPElt"));
  // The attribute asks for hiding, so a value other than 0 shows that the call stopped before it
  // changed the context.
  EXPECT_EQ(context.drawStyle, 6);
  // Drops the first call's report; otherwise the check for an empty list below could not pass.
  capture.Clear();
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  SVGApplyDisplayAttributes(context, VyrIDOMElement_var{}, rect.Get());
  // A null DOM element is accepted silently here, whereas the opacity and blending functions
  // report it.
  EXPECT_TRUE(capture.Reports().empty());
  EXPECT_EQ(context.drawStyle, 6);
}

// ---------------------------------------------------------------- blending

TEST(Blending, AttributesBecomeTheAdobeBundle) {
  struct Case {
    const char* name;
    const char* attributes;
    // Chooses the class of the model element, which decides whether knockout is read at all.
    bool onGroup;
    // An unknown mode such as "glow" still defines the bundle, with the plain mode 3. An empty
    // mode or an unreadable share defines nothing.
    bool defined;
    int mode;
    double share;
    // Three states: 0 when not given, 1 for true, 2 for false, so an explicit "false" differs from
    // a missing attribute.
    int knockout;
  } cases[] = {
      {"KnownMode", R"(a:adobe-blending-mode="multiply")", false, true, 13, 0.0, 0},
      {"LastKnownMode", R"(a:adobe-blending-mode="luminosity")", false, true, 27, 0.0, 0},
      {"ModeIsCaseSensitive", R"(a:adobe-blending-mode="Multiply")", false, true, 3, 0.0, 0},
      {"UnknownModeIsPlain", R"(a:adobe-blending-mode="glow")", false, true, 3, 0.0, 0},
      {"EmptyModeIsNothing", R"(a:adobe-blending-mode="")", false, false, 3, 0.0, 0},
      {"ShareIsNotClamped", R"(a:adobe-opacity-share="1.5")", false, true, 3, 1.5, 0},
      {"UnreadableShareIsNothing", R"(a:adobe-opacity-share="half")", false, false, 3, 0.0, 0},
      {"KnockoutOnGroup", R"(a:adobe-knockout="true")", true, true, 3, 0.0, 1},
      {"KnockoutOffOnGroup", R"(a:adobe-knockout="false")", true, true, 3, 0.0, 2},
      {"KnockoutIgnoresCase", R"(a:adobe-knockout="TRUE")", true, true, 3, 0.0, 1},
      {"OtherKnockoutIsNothing", R"(a:adobe-knockout="maybe")", true, false, 3, 0.0, 0},
      {"KnockoutOnShapeIsIgnored", R"(a:adobe-knockout="true")", false, false, 3, 0.0, 0},
      {"AllThree", R"(a:adobe-blending-mode="screen" a:adobe-opacity-share="0.25" a:adobe-knockout="false")",
       true, true, 14, 0.25, 2},
      {"NoAttributes", "", true, false, 3, 0.0, 0},
  };
  for (const Case& c : cases) {
    SVGParserContext context;
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element;
    if (c.onGroup) element = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
    else element = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
    // The DOM tag is `g` in every row, even for the rectangle, so the knockout rows depend on the
    // model class and not on the tag.
    SVGApplyBlendingAttributes(context, Parse(std::string("<g ") + c.attributes + "/>"), element.Get());
    EXPECT_EQ(element->HasAdobeAttributes(), c.defined) << c.name;
    // Can be read even when no bundle is defined; it then shows the defaults 3, 0.0 and 0.
    const VyrPrtAdobeAttributes& adobe = element->GetAdobeAttributes();
    EXPECT_EQ(adobe.GetBlendingMode(), c.mode) << c.name;
    EXPECT_DOUBLE_EQ(adobe.GetOpacityShare(), c.share) << c.name;
    EXPECT_EQ(adobe.GetKnockout(), c.knockout) << c.name;
  }
}

TEST(Blending, ShapesCarryTheBundleInTheModel) {
  VyrTestResult result = VyrInterpretSnippet(R"svg(<svg xmlns:a="http://ns.example/a" width="100" height="100">
      <circle a:adobe-blending-mode="darken" r="5"/><circle r="5"/></svg>)svg");
  auto* blended = FirstShape<VyrPrtCircleElt>(result, 0);
  auto* plain = FirstShape<VyrPrtCircleElt>(result, 1);
  ASSERT_TRUE(blended && plain);
  EXPECT_TRUE(blended->HasAdobeAttributes());
  EXPECT_EQ(blended->GetAdobeAttributes().GetBlendingMode(), 16);
  // Blending set on the first circle must not carry over to the next one.
  EXPECT_FALSE(plain->HasAdobeAttributes());
  // The search text stops after the mode, so the fields that follow it in the dump are free to
  // change.
  EXPECT_NE(VyrRootsJson(result).find(R"("adobe":{"blendingMode":16)"), std::string::npos);
}

TEST(Blending, NullArgumentsAreReported) {
  SVGParserContext context;
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  VyrCheckCapture capture;
  SVGApplyBlendingAttributes(context, VyrIDOMElement_var{}, rect.Get());
  SVGApplyBlendingAttributes(context, Parse(R"(<rect a:adobe-blending-mode="hue"/>)"), nullptr);
  EXPECT_TRUE(capture.Has("ispXMLElement"));
  EXPECT_TRUE(capture.Has("iopGPElt"));
  // The first call had the rect but no attributes and the second had attributes but no target, so
  // neither may define the bundle.
  EXPECT_FALSE(rect->HasAdobeAttributes());
}

}  // namespace
