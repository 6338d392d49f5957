/*
 * Exercises the paint side of SVG styling: reading fill and stroke into a parser context, reading
 * dash lists, finding a paint server by identifier, and completing an element's unset fields from
 * the context. Calls that read markup write into the fixture's context and leave it there for the
 * next call, so their order within a test matters. The lookup tests add a container that remembers
 * the state it was made under. The completion tests go the other way: they prepare a context and
 * read the element back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SVGBudget.h"
#include "core/VyrCheck.h"
#include "styling/SVGPaint.h"
#include "styling/SVGStyle.h"
#include "styling_fixture.h"

namespace {

using Stroke = VyrPrtStrokeAttributes;
using Fill = VyrPrtFillAttributes;

// The context is not reset between calls of Paint, so a second call starts from what the first one
// left, much as a child element starts from its parent's state.
struct PaintFixture : StylingFixture {
  void Paint(const char* iSvg) { SVGApplyPaintAttributes(context, Parse(iSvg), rect.Get()); }
};

// The draw style is a sum of bits: 16 for a stated fill, 8 for a stated stroke, 4 and 2 for a fill
// and a stroke left unstated. A fresh context has 4 + 2 = 6. A red fill swaps 4 for 16 and gives
// 18, a red stroke swaps 2 for 8 and gives 12, and "none" leaves no bit for its paint. A missing
// url target or an unknown colour still counts as stated; an empty value does not.
TEST(PaintStep, DrawStyleBitsFollowTheStatedPaints) {
  struct Case {
    const char* svg;
    int drawStyle;
  } cases[] = {
      {R"(<rect fill="none" stroke="none"/>)", 0},
      {R"(<rect fill="red"/>)", 18},
      {R"(<rect stroke="red"/>)", 12},
      {R"(<rect fill="none" stroke="red"/>)", 8},
      {R"svg(<rect fill="url(#missing)"/>)svg", 18},
      {R"(<rect fill="notacolour"/>)", 18},
      {R"(<rect fill=""/>)", 6},
      {R"(<rect/>)", 6},
  };
  for (const auto& c : cases) {
    // Needs a new context for each case, or the bits of one case would carry over into the next.
    PaintFixture f;
    f.Paint(c.svg);
    EXPECT_EQ(f.context.drawStyle, c.drawStyle) << c.svg;
  }
}

TEST(PaintStep, AttributesReachTheContextBundles) {
  PaintFixture f;
  f.Paint(R"(<rect fill="red" stroke="#00f" fill-rule="evenodd" stroke-linecap="round" stroke-linejoin="bevel"
                   stroke-width="4" stroke-dasharray="3 1,2"/>)");
  EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), f.Index("red"));
  EXPECT_EQ(f.context.currentStroke.GetStrokeColorIndex(), f.Index("blue"));
  EXPECT_EQ(f.context.currentFill.GetFillRule(), Fill::kRuleEvenOdd);
  EXPECT_EQ(f.context.currentStroke.GetStrokeCap(), Stroke::kCapRound);
  EXPECT_EQ(f.context.currentStroke.GetStrokeJoin(), Stroke::kJoinBevel);
  EXPECT_EQ(f.context.currentStroke.GetStrokeWidth(), 4.0);
  EXPECT_EQ(f.context.currentStroke.GetStrokeTypePattern(), (std::vector<float>{3, 1, 2}));

  // Values that do not read leave what was there.
  f.Paint(R"(<rect fill-rule="odd" stroke-linecap="flat" stroke-linejoin="sharp" stroke-width="abc"/>)");
  EXPECT_EQ(f.context.currentFill.GetFillRule(), Fill::kRuleEvenOdd);
  EXPECT_EQ(f.context.currentStroke.GetStrokeCap(), Stroke::kCapRound);
  EXPECT_EQ(f.context.currentStroke.GetStrokeJoin(), Stroke::kJoinBevel);
  EXPECT_EQ(f.context.currentStroke.GetStrokeWidth(), 4.0);
}

TEST(PaintStep, CurrentColorTakesTheColourPair) {
  PaintFixture f;
  // The inherited red shows that the keyword replaces the colour in the bundle instead of keeping
  // it. Fill and stroke each have a current colour of their own: lime, set below for strokes,
  // reaches the stroke alone.
  f.context.currentFill.SetFillColorIndex(f.Index("red"));
  f.Paint(R"(<rect fill="currentColor"/>)");
  EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), 0u);

  f.context.strokeCurrentColorIndex = f.Index("lime");
  f.Paint(R"(<rect stroke="currentColor"/>)");
  EXPECT_EQ(f.context.currentStroke.GetStrokeColorIndex(), f.Index("lime"));
}

// An inherited "none" has removed the fill from the draw style, so keeping the colour alone would
// still paint nothing. Stating "inherit" sets the fill bit again, 16 + 2 = 18, and leaves the
// colour index as it was.
TEST(PaintStep, FillInheritTurnsAnInheritedNoneBackOn) {
  PaintFixture f;
  f.Paint(R"(<g fill="none"/>)");
  f.context.currentFill.SetFillColorIndex(f.Index("green"));
  f.Paint(R"(<rect fill="inherit"/>)");
  EXPECT_EQ(f.context.drawStyle, 18);
  EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), f.Index("green"));
}

// Inside a clip path the step leaves the context alone: the draw style stays at 6 and both bundles
// still equal default-constructed ones, stroke width included.
TEST(PaintStep, ClipPathContentTakesNoPaint) {
  PaintFixture f;
  f.context.insideClipPath = 1;
  f.Paint(R"(<rect fill="red" stroke="blue" stroke-width="7"/>)");
  EXPECT_EQ(f.context.drawStyle, 6);
  EXPECT_TRUE(f.context.currentStroke == Stroke());
  EXPECT_TRUE(f.context.currentFill == Fill());
}

TEST(PaintStep, NullElementIsReported) {
  PaintFixture f;
  VyrCheckCapture capture;
  SVGApplyPaintAttributes(f.context, VyrIDOMElement_var{}, f.rect.Get());
  EXPECT_TRUE(capture.Has("ispXMLElement"));
  // The model element is optional.
  SVGApplyPaintAttributes(f.context, StylingFixture::Parse(R"(<rect fill="red"/>)"), nullptr);
  EXPECT_EQ(f.context.drawStyle, 18);
}

// Text that is no number is passed over instead of ending the list, so "5,abc,3" gives 5 and 3. A
// number with a unit counts by its leading digits, and a run of blanks and commas separates like a
// single one.
TEST(DashList, NumbersAreSeparatedBySpacesOrCommas) {
  struct Case {
    const char* value;
    int type;
    std::vector<float> pattern;
  } cases[] = {
      {"3 1,2", Stroke::kTypeDashed, {3, 1, 2}},
      {"5,abc,3", Stroke::kTypeDashed, {5, 3}},
      {"  4 ,, 2  ", Stroke::kTypeDashed, {4, 2}},
      {"1.5px 2", Stroke::kTypeDashed, {1.5f, 2}},
      // No number read: dashed, and the inherited pattern stays.
      {"abc", Stroke::kTypeDashed, {9}},
      {"none", Stroke::kTypeSolid, {9}},
      {"", 15, {9}},
  };
  for (const auto& c : cases) {
    Stroke stroke;
    // Type 15 and the one-entry pattern 9 are markers put in beforehand, so that each case shows
    // what the call wrote: "none" changes the type alone, and an empty value changes neither.
    stroke.SetStrokeType(15);
    const float inherited = 9;
    stroke.SetStrokeTypePattern(&inherited, 1);
    SVGApplyDashArray(stroke, c.value);
    EXPECT_EQ(stroke.GetStrokeType(), c.type) << '"' << c.value << '"';
    EXPECT_EQ(stroke.GetStrokeTypePattern(), c.pattern) << '"' << c.value << '"';
  }
}

TEST(DashList, LongListsAreCutAtTheByteCount) {
  std::string value;
  // With the last number this makes 301 entries, of which 255 are kept, the most that one byte can
  // count.
  for (int i = 0; i < 300; ++i) value += "1 ";
  value += "1e300";
  Stroke stroke;
  SVGApplyDashArray(stroke, value);
  EXPECT_EQ(stroke.GetStrokeTypePatternCount(), 255);

  // A number beyond the float range is narrowed to the largest float.
  SVGApplyDashArray(stroke, "1e300");
  ASSERT_EQ(stroke.GetStrokeTypePattern().size(), 1u);
  EXPECT_GT(stroke.GetStrokeTypePattern()[0], 1e38f);
}

// A definition container holding a rectangle with identifier "r", made
// under the fixture's current inherited state.
struct LookupFixture : StylingFixture {
  VyrSmartPtr<VyrPrtDefsElt> defs = VyrPrtEltFactory::Get().Create<VyrPrtDefsElt>();
  VyrSmartPtr<VyrPrtRectangleElt> defined = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();

  // The container records the state before a test touches the context. A test can then look up
  // under the same state, or change the context first and look up under another.
  LookupFixture() {
    RecordState(*defs);
    defined->SetID("r");
    defs->AddChild(defined.Get());
    context.defsList.AddContainer(defs);
  }

  // Covers the draw style and the three attribute bundles, so that a container added later can be
  // given the same state as the first one.
  void RecordState(VyrPrtDefsElt& ioDefs) const {
    ioDefs.SetDrawStyle(context.drawStyle);
    ioDefs.SetStrokeAttributes(context.currentStroke);
    ioDefs.SetFillAttributes(context.currentFill);
    ioDefs.SetTextAttributes(context.currentText);
  }
};

// Only a value beginning with "url(" (after blanks) is a url paint: colour
// keywords that contain "url" ("burlywood") used to be taken for one and
// never painted. The lookup of "r" shows in the reference count.
TEST(PaintStep, OnlyAValueBeginningWithUrlIsAUrlPaint) {
  struct Case {
    const char* value;
    const char* colour;  ///< the colour that results; "green" is the inherited one
    // A url paint whose target is missing looks nothing up, and "curl" is neither a url nor a
    // colour. Both leave the inherited green in place.
    bool looksUp;
  } cases[] = {
      {"burlywood", "burlywood", false},
      {"url(#r)", "green", true},
      {"  url(#r)", "green", true},
      {"url(#missing)", "green", false},
      {"curl", "green", false},
  };
  for (const Case& c : cases) {
    for (bool styleForm : {false, true}) {
      // Each run needs its own fixture, since references add up in the budget and stated bits stay
      // in the draw style.
      LookupFixture f;
      f.context.currentFill.SetFillColorIndex(f.Index("green"));
      f.context.currentStroke.SetStrokeColorIndex(f.Index("green"));
      const std::string value = c.value;
      const std::string svg = styleForm ? "<rect style=\"fill:" + value + ";stroke:" + value + "\"/>"
                                        : "<rect fill=\"" + value + "\" stroke=\"" + value + "\"/>";
      if (styleForm) SVGApplyStyleAttribute(f.context, f.Parse(svg.c_str()), f.rect.Get());
      else SVGApplyPaintAttributes(f.context, f.Parse(svg.c_str()), f.rect.Get());
      EXPECT_EQ(f.context.currentFill.GetFillColorIndex(), f.Index(c.colour)) << svg;
      EXPECT_EQ(f.context.currentStroke.GetStrokeColorIndex(), f.Index(c.colour)) << svg;
      EXPECT_EQ(f.context.budget->referencedElements > 0, c.looksUp) << svg;
      EXPECT_EQ(f.context.drawStyle, 24) << svg;  // a paint is stated either way
    }
  }
}

// References under the defining state share one completed copy; the
// definition itself is no longer completed in place, so that later
// references under other paint still see it as written.
TEST(PaintServerLookup, SameStateSharesOneCompletedCopy) {
  LookupFixture f;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> first, second;
  EXPECT_EQ(SVGFindPaintServer(f.context, "r", first), 1);
  EXPECT_EQ(SVGFindPaintServer(f.context, "r", second), 1);
  ASSERT_TRUE(first);
  EXPECT_NE(first.Get(), f.defined.Get());
  EXPECT_EQ(first.Get(), second.Get());
  // Identifiers are case-sensitive.
  EXPECT_EQ(SVGFindPaintServer(f.context, "R", first), 0);
  // The failed lookup also clears the output, which still held the copy found before.
  EXPECT_FALSE(first);
}

TEST(PaintServerLookup, OtherStateGivesACompletedDuplicateEachTime) {
  LookupFixture f;
  // The context now differs from the state the container recorded, so no copy is shared: each
  // reference gets one completed from the context. The definition's unstated 6 becomes 18 in the
  // copy.
  f.context.currentFill.SetFillColorIndex(f.Index("red"));
  f.context.drawStyle = 18;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> first, second;
  EXPECT_EQ(SVGFindPaintServer(f.context, "r", first), 1);
  EXPECT_EQ(SVGFindPaintServer(f.context, "r", second), 1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), f.defined.Get());
  EXPECT_NE(first.Get(), second.Get());
  auto* pCopy = VyrDynamicCast<VyrPrtRectangleElt>(first.Get());
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetID().Str(), "r");
  EXPECT_EQ(pCopy->GetDrawStyle(), 18);
  // The definition itself is left as it was.
  EXPECT_EQ(f.defined->GetDrawStyle(), 6);
}

TEST(PaintServerLookup, UnknownOrEmptyIdentifierFindsNothing) {
  LookupFixture f;
  // A child without an identifier is present, so an empty name has to be refused and not matched
  // with it.
  auto unnamed = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  f.defs->AddChild(unnamed.Get());
  // Starts out non-null to show that a lookup without a result clears it.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> found(f.rect.Get());
  EXPECT_EQ(SVGFindPaintServer(f.context, "missing", found), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(SVGFindPaintServer(f.context, "", found), 0);
  EXPECT_EQ(found, nullptr);
}

TEST(PaintServerLookup, LastContainerHoldingTheIdentifierWins) {
  LookupFixture f;
  auto later = VyrPrtEltFactory::Get().Create<VyrPrtDefsElt>();
  auto again = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  f.RecordState(*later);
  again->SetID("r");
  later->AddChild(again.Get());
  // A null entry between the two containers must not stop the search.
  f.context.defsList.AddContainer(nullptr);
  f.context.defsList.AddContainer(later);
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> found;
  again->SetDescription("later");
  EXPECT_EQ(SVGFindPaintServer(f.context, "r", found), 1);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetDescription().Str(), "later");  // a completed copy of the later one
}

// Fill and stroke are merged separately: what the element states stays, and an unstated bit gives
// way to what the context has for that paint. With 18 under 12 the fill keeps its 16 and the
// unstated stroke 2 becomes 8, giving 24. A paint with no bit is settled too, so 16 under 0 stays
// 16, while 6 under 0 loses both.
TEST(AttributeCompletion, DrawStyleMerge) {
  struct Case {
    int own;
    int context;
    int expected;
  } cases[] = {
      {6, 18, 18}, {6, 12, 12}, {6, 24, 24}, {6, 0, 0},
      {6, 6, 6},   {16, 0, 16}, {18, 12, 24}, {12, 18, 24}, {24, 0, 24},
  };
  for (const auto& c : cases) {
    StylingFixture f;
    f.rect->SetDrawStyle(c.own);
    f.context.drawStyle = c.context;
    SVGCompleteAttributes(f.context, f.rect.Get());
    EXPECT_EQ(f.rect->GetDrawStyle(), c.expected) << c.own << " under " << c.context;
  }
}

TEST(AttributeCompletion, OnlyUnsetFieldsTakeTheContextValues) {
  StylingFixture f;
  Stroke stroke;
  stroke.SetStrokeColorIndex(Stroke::kUnsetColorIndex);
  stroke.SetStrokeWidth(Stroke::kUnsetWidth);
  // The context gets a round cap below, so this one shows that a value of the element's own wins.
  stroke.SetStrokeCap(Stroke::kCapSquare);
  Fill fill;
  fill.SetFillRule(Fill::kRuleEvenOdd);
  fill.SetFillColorIndex(Fill::kUnsetColorIndex);
  // 200 is a real opacity; only the unset state is completed.
  fill.FillOpacity().SetUnset();
  f.rect->SetStrokeAttributes(stroke);
  f.rect->SetFillAttributes(fill);

  f.context.currentStroke.SetStrokeColorIndex(f.Index("blue"));
  f.context.currentStroke.SetStrokeWidth(3.0);
  f.context.currentStroke.SetStrokeCap(Stroke::kCapRound);
  f.context.currentFill.SetFillColorIndex(f.Index("red"));
  f.context.currentFill.SetFillOpacity(128);
  f.context.currentFill.SetFillRule(Fill::kRuleNonZero);
  EXPECT_EQ(SVGCompleteAttributes(f.context, f.rect.Get()), 1);

  const Stroke& s = f.rect->GetStrokeAttributes();
  EXPECT_EQ(s.GetStrokeColorIndex(), f.Index("blue"));
  EXPECT_EQ(s.GetStrokeWidth(), 3.0);
  EXPECT_EQ(s.GetStrokeCap(), Stroke::kCapSquare);
  const Fill& result = f.rect->GetFillAttributes();
  EXPECT_EQ(result.GetFillColorIndex(), f.Index("red"));
  EXPECT_EQ(result.GetFillOpacity(), 128);
  // "evenodd" is a rule of its own, not the unset marker.
  EXPECT_EQ(result.GetFillRule(), Fill::kRuleEvenOdd);

  // The same fill with its rule unset as well now takes the context's nonzero rule.
  fill.SetFillRule(Fill::kUnsetRule);
  f.rect->SetFillAttributes(fill);
  SVGCompleteAttributes(f.context, f.rect.Get());
  EXPECT_EQ(f.rect->GetFillAttributes().GetFillRule(), Fill::kRuleNonZero);
}

// The gradient type travels with the style: as the element's style is unset, the style and type 2
// both come from the context.
TEST(AttributeCompletion, UnsetFillStyleTakesTheGradientKind) {
  StylingFixture f;
  Fill fill;
  fill.SetFillStyle(Fill::kUnsetStyle);
  f.rect->SetFillAttributes(fill);
  f.context.currentFill.SetFillStyle(Fill::kStyleGradient);
  f.context.currentFill.SetGradientType(2);
  SVGCompleteAttributes(f.context, f.rect.Get());
  EXPECT_EQ(f.rect->GetFillAttributes().GetFillStyle(), Fill::kStyleGradient);
  EXPECT_EQ(f.rect->GetFillAttributes().GetGradientType(), 2);
}

// Completion goes down into the group, so the rectangle's unstated 6 becomes 12 and its unset
// stroke colour becomes blue. The result is 1 when an element was completed and 0 for a null one.
TEST(AttributeCompletion, GroupsAndTheirChildren) {
  StylingFixture f;
  auto group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  Stroke stroke;
  stroke.SetStrokeColorIndex(Stroke::kUnsetColorIndex);
  f.rect->SetStrokeAttributes(stroke);
  group->AddChild(f.rect.Get());
  f.context.drawStyle = 12;
  f.context.currentStroke.SetStrokeColorIndex(f.Index("blue"));
  EXPECT_EQ(SVGCompleteAttributes(f.context, group.Get()), 1);
  EXPECT_EQ(group->GetDrawStyle(), 12);
  EXPECT_EQ(f.rect->GetDrawStyle(), 12);
  EXPECT_EQ(f.rect->GetStrokeAttributes().GetStrokeColorIndex(), f.Index("blue"));
  EXPECT_EQ(SVGCompleteAttributes(f.context, nullptr), 0);
}

}  // namespace
