/*
 * Checks how SVG styling reaches the parser context and the element being styled. Most tests build
 * a fresh context and rectangle, run one or more styling steps on parsed markup, and then read the
 * inherited fill, stroke and text state plus the rectangle's own fields. The context carries over
 * from one step to the next, so tests that call a step twice check how later declarations build on
 * earlier ones. The cascade tests instead interpret a whole snippet and look at the resulting
 * tree, and the text tests call single property functions with chosen starting values. The
 * snapshot test covers saving and restoring the inherited state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/VyrCheck.h"
#include "styling/SVGPaint.h"
#include "styling/SVGStyle.h"
#include "styling/SVGTextProperties.h"
#include "styling_fixture.h"

namespace {

// Successive Style calls on one fixture work on the same context and rectangle, so their effects
// add up. Tables therefore create a new fixture for each case, while some tests call Style twice
// on purpose.
struct StyleFixture : StylingFixture {
  /// Runs the style step on `<rect style="iStyle"/>`.
  void Style(const std::string& iStyle) {
    // The text is spliced into the markup unescaped, so it must not contain a double quote or a
    // bare "<" or "&". Character references do work: the XML parser resolves them before the style
    // step sees the value.
    std::string svg = "<rect style=\"" + iStyle + "\"/>";
    SVGApplyStyleAttribute(context, Parse(svg.c_str()), rect.Get());
  }
};

// The expected numbers are sums of bits. A fresh context holds 6: 4 for a fill and 2 for a stroke
// that nobody has stated. A stated fill replaces 4 with 16, a stated stroke replaces 2 with 8, and
// "none" clears the bit without setting another. So "fill:red" gives 16 + 2 = 18, "stroke:blue"
// gives 8 + 4 = 12, and both together give 24. A reference to a missing paint still counts as
// stated, whereas an empty value leaves 6.
TEST(StyleStep, DrawStyleBitsFollowTheStatedPaints) {
  struct Case {
    const char* style;
    int drawStyle;
  } cases[] = {
      {"fill:red;stroke:none", 16},
      {"fill:none;stroke:none", 0},
      {"fill:red", 18},
      {"stroke:blue", 12},
      {"fill:red;stroke:blue", 24},
      // Display "none" keeps drawing off, in either order: a fill stated in
      // the same style no longer turns its bit back on.
      {"display:none;fill:red", 0},
      {"fill:red;display:none", 0},
      {"fill:url(#missing)", 18},
      {"fill:", 6},
      {"", 6},
  };
  for (const auto& c : cases) {
    StyleFixture f;
    f.Style(c.style);
    EXPECT_EQ(f.context.drawStyle, c.drawStyle) << c.style;
  }
}

TEST(StyleStep, DeclarationsAreSplitAndTrimmed) {
  // The tab case is written as a character reference because XML turns a literal tab in an
  // attribute value into a space, which would then be trimmed and match "fill" after all.
  // "stroke:red:blue" stays black since its value is "red:blue", which is no colour. Where black
  // is expected, the initial colour was left alone.
  struct Case {
    const char* style;
    const char* fill;    // expected fill colour
    const char* stroke;  // expected stroke colour
  } cases[] = {
      {" fill : blue ;  ", "blue", "black"},
      {"FILL:Blue", "blue", "black"},
      // Empty declarations are skipped; what follows still applies.
      {"fill:red;;stroke:blue", "red", "blue"},
      {";stroke:blue", "black", "blue"},
      {";;", "black", "black"},
      // Only spaces are trimmed: a tab leaves a name that matches nothing.
      {"fill&#9;:blue;stroke:red", "black", "red"},
      // Without ":" the declaration names nothing.
      {"fill;stroke:red", "black", "red"},
      // The value is everything after the first ":".
      {"stroke:red:blue", "black", "black"},
      {"   stroke   :   blue   ;fill:red   ", "red", "blue"},
      {"fill:   ;stroke: ", "black", "black"},
      {"   :red;fill:#00f", "blue", "black"},
  };
  for (const auto& c : cases) {
    StyleFixture f;
    f.Style(c.style);
    // Index looks the colour up in the same table the style step used and adds it only when new,
    // so equal colours share an index however they are spelled: "#00f" compares equal to "blue".
    EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), f.Index(c.fill)) << c.style;
    EXPECT_EQ(f.context.currentStroke.GetStrokeColorIndex(), f.Index(c.stroke)) << c.style;
  }
}

TEST(StyleStep, RecognisedPropertiesWithoutEffectChangeNothing) {
  StyleFixture f;
  // 77 differs from the initial 255, so a step that reset the opacity would be noticed as well as
  // one that set it.
  f.rect->SetOpacity(77);
  // "font-family" left this list when the font lookup joined the style step,
  // and the marker declarations when markers were read from "style" too
  // (markers_test).
  f.Style("font:bold 12px serif;visibility:hidden;"
          "stroke-miterlimit:9;stroke-dashoffset:3;clip-rule:evenodd;unknown:1");
  // The style says "visibility:hidden", yet the rectangle stays visible: this property is
  // recognised in "style" but has no effect there.
  EXPECT_EQ(f.rect->GetVisibility(), 1);
  EXPECT_EQ(f.rect->GetOpacity(), 77);
  EXPECT_EQ(f.context.drawStyle, 6);
  EXPECT_TRUE(f.context.currentStroke == VyrPrtStrokeAttributes());
  EXPECT_TRUE(f.context.currentFill == VyrPrtFillAttributes());
  VyrPrtTextAttributes text;
  // The context starts with a text height of 15, unlike a default-constructed attribute set, so
  // the expected value has to be adjusted before the comparison. The 12px in the "font" shorthand
  // must not show up here.
  text.SetHeight(15.0);
  EXPECT_TRUE(f.context.currentText == text);
}

// The win comes from call order: the attributes are applied first and the style then overwrites
// what it states. The round cap appears only as an attribute, so it has to survive the second
// step.
TEST(StyleStep, StyleWinsOverTheAttribute) {
  StyleFixture f;
  VyrIDOMElement_var element =
      StylingFixture::Parse(R"(<rect fill="blue" stroke-width="3" stroke-linecap="round" style="fill:red;stroke-width:5"/>)");
  SVGApplyPresentationAttributes(f.context, element, f.rect.Get());
  SVGApplyStyleAttribute(f.context, element, f.rect.Get());
  EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), f.Index("red"));
  EXPECT_EQ(f.context.currentStroke.GetStrokeWidth(), 5.0);
  EXPECT_EQ(f.context.currentStroke.GetStrokeCap(), VyrPrtStrokeAttributes::kCapRound);
}

// Unlike a colour, a stated fill or stroke opacity does not replace the earlier value but scales
// it. The attribute takes 255 to 127.5, rounded to 128, and the style halves that to 64. The
// stroke is scaled once and ends at 128. The element's own opacity is a separate value and stays
// at 255.
TEST(StyleStep, OpacityFactorsMultiplyIntoTheInheritedOpacity) {
  StyleFixture f;
  VyrIDOMElement_var element =
      StylingFixture::Parse(R"(<rect fill-opacity="0.5" style="fill-opacity:0.5;stroke-opacity:0.5"/>)");
  SVGApplyPresentationAttributes(f.context, element, f.rect.Get());
  EXPECT_EQ(f.context.currentFill.GetFillOpacity(), 128);
  SVGApplyStyleAttribute(f.context, element, f.rect.Get());
  EXPECT_EQ(f.context.currentFill.GetFillOpacity(), 64);
  EXPECT_EQ(f.context.currentStroke.GetStrokeOpacity(), 128);
  EXPECT_EQ(f.rect->GetOpacity(), 255);
}

// "opacity" replaces the element's value instead of multiplying: 0.5 gives 128 whatever was there,
// not half of 77. Numbers outside 0 to 1 are clamped, so 2 becomes 255 and -1 becomes 0. Text that
// is not a number, "inherit" included, leaves the 77.
TEST(StyleStep, ElementOpacityIsClamped) {
  struct Case {
    const char* style;
    int opacity;
  } cases[] = {
      {"opacity:2", 255}, {"opacity:-1", 0}, {"opacity:0.5", 128}, {"opacity:inherit", 77}, {"opacity:abc", 77},
  };
  for (const auto& c : cases) {
    StyleFixture f;
    f.rect->SetOpacity(77);
    f.Style(c.style);
    EXPECT_EQ(f.rect->GetOpacity(), c.opacity) << c.style;
  }
}

// The flag decides where "display:none" is recorded. With it, the element becomes invisible and
// the draw style keeps its 6; without it, the draw style drops to 0 and the visibility stays 1.
// Only one of the two changes in either case.
TEST(StyleStep, DisplayNoneFollowsTheModelsSynchroFlag) {
  for (bool synchro : {false, true}) {
    StyleFixture f;
    VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    model->SetVisibilityDisplaySynchro(synchro);
    f.context.model = model.Get();
    f.Style("display:none");
    EXPECT_EQ(f.context.drawStyle, synchro ? 6 : 0) << synchro;
    EXPECT_EQ(f.rect->GetVisibility(), synchro ? 0 : 1) << synchro;
  }
  // This fixture has no model assigned by the test. A display value other than "none" must leave
  // the initial bits as they are.
  StyleFixture f;
  f.Style("display:inline");
  EXPECT_EQ(f.context.drawStyle, 6);
}

// Within a clip path, paints, widths and opacities are ignored, while "color" and the clip path
// reference still take effect. The gated fields are compared with their initial values: colour
// index 0, width 1 and opacity 255.
TEST(StyleStep, InsideAClipPathOnlyUngatedPropertiesApply) {
  StyleFixture f;
  f.context.insideClipPath = 1;
  f.Style("fill:red;stroke:blue;stroke-width:9;opacity:0.5;fill-opacity:0.5;color:blue;clip-path:url(#c)");
  EXPECT_EQ(f.context.drawStyle, 6);
  EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), 0u);
  EXPECT_EQ(f.context.currentStroke.GetStrokeColorIndex(), 0u);
  EXPECT_EQ(f.context.currentStroke.GetStrokeWidth(), 1.0);
  EXPECT_EQ(f.context.currentFill.GetFillOpacity(), 255);
  EXPECT_EQ(f.rect->GetOpacity(), 255);
  // One "color" declaration feeds two fields, the current colour for fills and the one for
  // strokes, so both have to be checked.
  EXPECT_EQ(f.context.fillCurrentColorIndex, f.Index("blue"));
  EXPECT_EQ(f.context.strokeCurrentColorIndex, f.Index("blue"));
  EXPECT_EQ(f.rect->GetClipPathID().Str(), "c");
}

TEST(StyleStep, CurrentColorAndInherit) {
  StyleFixture f;
  f.Style("color:blue;fill:currentColor;stroke:currentColor");
  EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), f.Index("blue"));
  EXPECT_EQ(f.context.currentStroke.GetStrokeColorIndex(), f.Index("blue"));

  // "inherit" is a paint the colour reader rejects: it turns the fill back
  // on that an ancestor had switched off and keeps the inherited colour.
  StyleFixture g;
  // The first call switches both paints off, bringing the draw style to 0. Green is then written
  // directly into the context to stand for a colour inherited from an ancestor, without touching
  // the bits.
  g.Style("fill:none;stroke:none");
  g.context.currentFill.SetFillColorIndex(g.Index("green"));
  g.Style("fill:inherit");
  // Only the fill comes back, as a stated one with bit 16. The stroke was not mentioned again and
  // stays off.
  EXPECT_EQ(g.context.drawStyle, 16);
  EXPECT_EQ(g.context.currentFill.GetFillColorIndex(), g.Index("green"));
}

TEST(StyleStep, StrokeAndFillProperties) {
  StyleFixture f;
  f.Style("stroke-dasharray:3 1,2;stroke-linecap:square;stroke-linejoin:bevel;stroke-width:2in;fill-rule:evenodd");
  // A reference, not a copy, so the checks after the second Style call below see the updated
  // state.
  const VyrPrtStrokeAttributes& stroke = f.context.currentStroke;
  EXPECT_EQ(stroke.GetStrokeType(), VyrPrtStrokeAttributes::kTypeDashed);
  // Blanks and commas both separate dash lengths, even when mixed in one list.
  EXPECT_EQ(stroke.GetStrokeTypePattern(), (std::vector<float>{3, 1, 2}));
  EXPECT_EQ(stroke.GetStrokeCap(), VyrPrtStrokeAttributes::kCapSquare);
  EXPECT_EQ(stroke.GetStrokeJoin(), VyrPrtStrokeAttributes::kJoinBevel);
  // An inch counts as 90 units, so 2in gives 180.
  EXPECT_EQ(stroke.GetStrokeWidth(), 180.0);
  EXPECT_EQ(f.context.currentFill.GetFillRule(), VyrPrtFillAttributes::kRuleEvenOdd);

  // The first three values are invalid and must keep what the previous call set.
  // "stroke-dasharray:none" is valid, so it alone changes something and turns the dashes back into
  // a solid line.
  f.Style("stroke-width:abc;stroke-linecap:flat;fill-rule:odd;stroke-dasharray:none");
  EXPECT_EQ(stroke.GetStrokeWidth(), 180.0);
  EXPECT_EQ(stroke.GetStrokeCap(), VyrPrtStrokeAttributes::kCapSquare);
  EXPECT_EQ(f.context.currentFill.GetFillRule(), VyrPrtFillAttributes::kRuleEvenOdd);
  EXPECT_EQ(stroke.GetStrokeType(), VyrPrtStrokeAttributes::kTypeSolid);
}

TEST(StyleStep, ReferencesAreStrippedOntoTheElement) {
  StyleFixture f;
  f.Style("clip-path:url(#c);mask:url(#m);filter:url(#blur)");
  EXPECT_EQ(f.rect->GetClipPathID().Str(), "c");
  EXPECT_EQ(f.rect->GetMaskID().Str(), "m");
  EXPECT_EQ(f.rect->GetFilterID().Str(), "blur");
}

TEST(StyleStep, TextProperties) {
  StyleFixture f;
  // Gives the percentage below a known base: 10% of 600 is the expected spacing of 60.
  f.context.viewportHeight = 600.0;
  f.Style("font-style:italic;font-weight:bold;writing-mode:tb;text-anchor:end;letter-spacing:10%;font-size:20");
  const VyrPrtTextAttributes& text = f.context.currentText;
  EXPECT_EQ(text.GetStyle(), 29);
  EXPECT_EQ(text.GetWeight(), 27);
  EXPECT_EQ(text.GetWritingMode(), 2);
  EXPECT_EQ(text.GetAnchor(), 40);
  // Inside "style" a spacing percentage is of the viewport height.
  EXPECT_DOUBLE_EQ(text.GetExtraSpacing(), 60.0);
  EXPECT_EQ(text.GetHeight(), 20.0);

  // The previous call left non-initial values in each of these fields, so "inherit" is seen to
  // keep the current state and not to return to a default.
  f.Style("font-style:inherit;font-weight:inherit;writing-mode:inherit;text-anchor:inherit;letter-spacing:inherit");
  EXPECT_EQ(text.GetStyle(), 29);
  EXPECT_EQ(text.GetWeight(), 27);
  EXPECT_EQ(text.GetWritingMode(), 2);
  EXPECT_EQ(text.GetAnchor(), 40);
  EXPECT_DOUBLE_EQ(text.GetExtraSpacing(), 60.0);

  // Unlike "inherit", "normal" is a real value here and clears the spacing to 0.
  f.Style("letter-spacing:normal");
  EXPECT_EQ(text.GetExtraSpacing(), 0.0);
}

TEST(StyleStep, NullArgumentsAreReported) {
  StyleFixture f;
  // The capture has to exist before the calls, as it collects the reports they raise. Each call
  // passes one null argument, so each is expected to produce its own report.
  VyrCheckCapture capture;
  SVGApplyStyleAttribute(f.context, VyrIDOMElement_var{}, f.rect.Get());
  SVGApplyStyleAttribute(f.context, StylingFixture::Parse(R"(<rect style="fill:red"/>)"), nullptr);
  EXPECT_TRUE(capture.Has("ispXMLElement"));
  EXPECT_TRUE(capture.Has("iopGPElt"));
  // The second call had a valid "fill:red" but no element to style. The unchanged 6 shows that the
  // step gave up before applying any paint to the context.
  EXPECT_EQ(f.context.drawStyle, 6);
}

TEST(PresentationAttributes, StepsRunInTheirFixedOrder) {
  struct Case {
    const char* svg;
    int drawStyle;
    const char* fill;
  } cases[] = {
      // The colour step runs before the paint step reads currentColor.
      {R"(<rect color="blue" fill="currentColor"/>)", 18, "blue"},
      // The display step runs after the paint flags were applied.
      {R"(<rect fill="red" display="none"/>)", 0, "red"},
  };
  for (const auto& c : cases) {
    StyleFixture f;
    SVGApplyPresentationAttributes(f.context, StylingFixture::Parse(c.svg), f.rect.Get());
    EXPECT_EQ(f.context.drawStyle, c.drawStyle) << c.svg;
    // In the display case the drawing bits are gone but red is still recorded as the fill colour:
    // switching drawing off does not discard the paint.
    EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), f.Index(c.fill)) << c.svg;
  }
}

// Through the interpreter: a group's paint reaches its children, a child's
// own style stays with it and does not reach its sibling.
TEST(Cascade, InheritanceFollowsTheTree) {
  VyrTestResult result = VyrInterpretSnippet(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
      <g fill="red" style="stroke:blue;stroke-width:3">
        <rect width="10" height="10" style="fill-rule:evenodd;fill:none"/>
        <rect width="10" height="10"/>
      </g></svg>)svg");
  ASSERT_NE(result.Root(), nullptr);
  auto* pGroup = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(0));
  ASSERT_NE(pGroup, nullptr);
  auto* pFirst = VyrDynamicCast<VyrPrtRectangleElt>(pGroup->GetChild(0));
  auto* pSecond = VyrDynamicCast<VyrPrtRectangleElt>(pGroup->GetChild(1));
  ASSERT_TRUE(pFirst && pSecond);
  // The group states both paints, 16 + 8. The child's "fill:none" removes the 16 and leaves the
  // inherited stroke bit, 8.
  EXPECT_EQ(pFirst->GetDrawStyle(), 8);
  EXPECT_EQ(pFirst->GetFillAttributes().GetFillRule(), VyrPrtFillAttributes::kRuleEvenOdd);
  EXPECT_EQ(pFirst->GetStrokeAttributes().GetStrokeWidth(), 3.0);
  // The sibling starts again from the group's state, so it has both bits, 24, and the nonzero rule
  // despite the even-odd rule set on the child before it.
  EXPECT_EQ(pSecond->GetDrawStyle(), 24);
  EXPECT_EQ(pSecond->GetFillAttributes().GetFillRule(), VyrPrtFillAttributes::kRuleNonZero);
  // "fill:none" clears only the bit. The first child still carries the group's red as its colour
  // index, which is why the two agree.
  EXPECT_EQ(pSecond->GetFillAttributes().GetFillColorIndex(), pFirst->GetFillAttributes().GetFillColorIndex());
}

// Repeats the display check through the whole interpreter, with the flag coming from the options.
// With synchro the fill is counted as usual, 16 plus the unstated stroke's 2, and the rectangle is
// hidden through its visibility instead.
TEST(Cascade, DisplayNoneInStyleWithAndWithoutSynchro) {
  for (bool synchro : {false, true}) {
    VyrTestOptions options;
    options.visibilitySynchro = synchro;
    VyrTestResult result = VyrInterpretSnippet(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
        <rect width="10" height="10" style="display:none;fill:red"/></svg>)svg", options);
    ASSERT_NE(result.Root(), nullptr);
    auto* pRect = VyrDynamicCast<VyrPrtRectangleElt>(result.Root()->GetChild(0));
    ASSERT_NE(pRect, nullptr);
    // Without the synchro flag display "none" keeps drawing off even though
    // the same style states a fill.
    EXPECT_EQ(pRect->GetDrawStyle(), synchro ? 18 : 0) << synchro;
    EXPECT_EQ(pRect->GetVisibility(), synchro ? 0 : 1) << synchro;
  }
}

// Anchors come in groups of four: 31 to 34 for start, 35 to 38 for middle and 39 to 42 for end. A
// keyword changes the group and keeps the position within it, so 33, third in its group, becomes
// 41 for "end", and 42, the last, becomes 34 for "start". A value outside the groups has no
// position to keep and lands on the second: 12 becomes 32 and 99 becomes 40. Unknown keywords
// change nothing.
TEST(TextProperties, AnchorKeepsItsPositionInTheGroup) {
  struct Case {
    int anchor;
    const char* value;
    int expected;
  } cases[] = {
      {33, "end", 41},   {99, "end", 40},   {31, "middle", 35}, {42, "start", 34},
      {12, "start", 32}, {38, "END", 42},   {33, "inherit", 33}, {33, "left", 33},
  };
  for (const auto& c : cases) {
    VyrPrtTextAttributes text;
    text.SetAnchor(c.anchor);
    SVGApplyTextAnchor(text, c.value);
    EXPECT_EQ(text.GetAnchor(), c.expected) << c.anchor << " " << c.value;
  }
}

// Weights run from 25 to 28. "bolder" and "lighter" move one step and stop at the ends, so 28
// stays 28 and 25 stays 25, and a value outside the range, such as 12, is left alone. Numeric
// weights share these four levels: 100 gives 25, 300 gives 26 and 900 gives 28. 450 is not
// accepted and keeps the old weight.
TEST(TextProperties, FontWeights) {
  struct Case {
    int weight;
    const char* value;
    int expected;
  } cases[] = {
      {26, "bolder", 27}, {27, "bolder", 28}, {28, "bolder", 28},  {25, "lighter", 25}, {27, "lighter", 26},
      {12, "bolder", 12}, {26, "900", 28},    {26, "100", 25},     {28, "300", 26},     {26, "bold", 27},
      {28, "normal", 26}, {27, "inherit", 27}, {27, "450", 27},
  };
  for (const auto& c : cases) {
    VyrPrtTextAttributes text;
    text.SetWeight(c.weight);
    SVGApplyFontWeight(text, c.value);
    EXPECT_EQ(text.GetWeight(), c.expected) << c.weight << " " << c.value;
  }
}

// Each case starts from a height of 10, which percentages and "em" refer to: 150% gives 15 and 2em
// gives 20. Failures differ by form. Text that is no length falls back to 15, while size keywords
// and a malformed percentage keep the 10.
TEST(TextProperties, FontSizes) {
  struct Case {
    const char* value;
    double expected;
  } cases[] = {
      {"150%", 15.0}, {"abc", 15.0}, {"", 15.0}, {"large", 10.0}, {"SMALLER", 10.0},
      {"x%", 10.0},   {"20", 20.0},  {"1in", 90.0}, {"2em", 20.0},
      // A length that is not finite is refused and falls back to 15.
      {"1e308in", 15.0},
  };
  for (const auto& c : cases) {
    StylingFixture f;
    f.context.currentText.SetHeight(10.0);
    SVGApplyFontSize(f.context, c.value);
    EXPECT_DOUBLE_EQ(f.context.currentText.GetHeight(), c.expected) << '"' << c.value << '"';
  }
  // A percentage that overflows the height is refused; the height stays.
  StylingFixture f;
  // The exact result, 1e308, would still fit a double, whose limit is near 1.8e308, but 1e300
  // times 1e10 would not. The outcome thus depends on how the percentage is computed.
  f.context.currentText.SetHeight(1e300);
  EXPECT_FALSE(SVGApplyFontSize(f.context, "1e10%"));
  EXPECT_EQ(f.context.currentText.GetHeight(), 1e300);
}

// The snapshot copies the marker references only when some are inherited;
// either way the restore gives back exactly what was there.
TEST(StyleSnapshot, RestoresTheInheritedFieldsWithOrWithoutMarkers) {
  struct Case {
    const char* start;
    const char* mid;
    const char* end;
  } cases[] = {{"", "", ""}, {"s", "", ""}, {"", "", "e"}, {"s", "m", "e"}};
  for (const Case& c : cases) {
    StyleFixture f;
    f.context.currentMarkerStart = c.start;
    f.context.currentMarkerMid = c.mid;
    f.context.currentMarkerEnd = c.end;
    // Width 2 and draw style 18 both differ from the initial 1 and 6, so restoring the saved state
    // cannot be mistaken for resetting it.
    f.context.currentStroke.SetStrokeWidth(2.0);
    f.context.drawStyle = 18;
    {
      // The state is saved on construction and put back on destruction. The inner block ends the
      // snapshot's life before the checks, which would otherwise see the changed values.
      SVGStyleSnapshot snapshot(f.context);
      // The three overwrites cover a long text, an empty one and a short one. When the case began
      // without markers, the restore must clear these even though no marker was copied.
      f.context.currentMarkerStart = "a-reference-long-enough-to-live-on-the-heap";
      f.context.currentMarkerMid = "";
      f.context.currentMarkerEnd = "x";
      f.context.currentStroke.SetStrokeWidth(7.0);
      f.context.drawStyle = 0;
    }
    EXPECT_EQ(f.context.currentMarkerStart.View(), c.start);
    EXPECT_EQ(f.context.currentMarkerMid.View(), c.mid);
    EXPECT_EQ(f.context.currentMarkerEnd.View(), c.end);
    EXPECT_EQ(f.context.currentStroke.GetStrokeWidth(), 2.0);
    EXPECT_EQ(f.context.drawStyle, 18);
  }
}

// Every property step ignores an empty attribute: the state stays as it was.
TEST(PresentationAttributes, EmptyValuesChangeNothing) {
  StyleFixture f;
  // Rule, cap and anchor are moved away from their initial values first, so a step that treated an
  // empty value as a reset would be caught.
  f.context.currentFill.SetFillRule(VyrPrtFillAttributes::kRuleEvenOdd);
  f.context.currentStroke.SetStrokeCap(VyrPrtStrokeAttributes::kCapRound);
  f.context.currentText.SetAnchor(VyrPrtTextAttributes::kAnchorStart + 4);
  // These are copies, not references: they have to keep the state from before the call for the
  // comparison afterwards.
  const VyrPrtStrokeAttributes stroke = f.context.currentStroke;
  const VyrPrtFillAttributes fill = f.context.currentFill;
  const VyrPrtTextAttributes text = f.context.currentText;
  SVGApplyPresentationAttributes(
      f.context,
      StylingFixture::Parse(R"(<rect fill="" fill-rule="" stroke="" stroke-dasharray="" stroke-linecap=""
          stroke-linejoin="" stroke-width="" opacity="" fill-opacity="" stroke-opacity="" color=""
          writing-mode="" letter-spacing="" text-anchor="" font-family="" font-size="" font-style=""
          font-weight="" display="" visibility=""/>)"),
      f.rect.Get());
  EXPECT_EQ(f.context.currentStroke, stroke);
  EXPECT_EQ(f.context.currentFill, fill);
  EXPECT_EQ(f.context.currentText, text);
  EXPECT_EQ(f.context.drawStyle, 6);
  EXPECT_EQ(f.rect->GetOpacity(), 255);
}

}  // namespace
