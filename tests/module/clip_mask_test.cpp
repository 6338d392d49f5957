/*
 * Checks that clip paths and masks named by identifier are read correctly and end up linked to the
 * elements that name them. Some tests pass markup through the interpreter and look only at the
 * finished element tree. The deferred-reference tests own an SVGParserContext instead, so they can
 * compare links with the entries of its lists; two of them build elements by hand and call
 * SVGResolveDeferredReferences directly. Linked effects are compared by pointer, because elements
 * naming the same identifier must share one object rather than hold equal copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGDeferredReferences.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"

namespace {

// Wraps the body in a root 100 units high and declares the xlink prefix. Expected y values in the
// tests depend on that height.
VyrTestResult Interpret(const std::string& iBody) {
  return VyrInterpretSnippet(R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)svg" + iBody +
                             "</svg>");
}

// Gives null when interpretation left no root, so a failed parse shows up in the caller's
// assertion instead of as a crash here.
VyrPrtGraphicPrimitiveElt* Child(const VyrTestResult& iResult, int iIndex) {
  VyrPrtImageElt* root = iResult.Root();
  return root ? root->GetChild(iIndex) : nullptr;
}

VyrPrtBaseShapeElt* Shape(VyrPrtGraphicPrimitiveElt* ipElt) { return VyrDynamicCast<VyrPrtBaseShapeElt>(ipElt); }

// A new effect of that identifier, appended to one of the context's lists.
template <class Elt>
VyrSmartPtr<Elt> Listed(std::vector<VyrSmartPtr<Elt>>& ioList, const char* iId) {
  auto sEffect = VyrPrtEltFactory::Get().Create<Elt>();
  sEffect->SetID(VyrUnicodeString(iId));
  // The list and the caller refer to the same object, which lets a test compare a resolved link
  // with the returned pointer.
  ioList.emplace_back(sEffect);
  return sEffect;
}

TEST(ClipPath, ContentKeepsGeometryButNotPaintAndTheFlagEndsWithIt) {
  VyrTestResult result = Interpret(
      R"svg(<rect fill="red" clip-path="url(#c)"/>)svg"
      R"svg(<clipPath id="c" clipPathUnits="userSpaceOnUse" transform="translate(3 4)">)svg"
      R"svg(<desc>d</desc><rect width="5" height="6" fill="red" stroke="blue"/><g><circle r="2" fill="red"/></g>)svg"
      R"svg(</clipPath>)svg"
      R"svg(<rect fill="red"/><rect/>)svg");
  // The clip path stands between the first and second rectangle in the markup but takes no place
  // among the root's children, so the three rectangles are children 0, 1 and 2.
  auto* painted = Shape(Child(result, 0));
  auto* after = Shape(Child(result, 1));
  auto* plain = Shape(Child(result, 2));
  ASSERT_TRUE(painted && after && plain);
  auto* clipPath = VyrDynamicCast<VyrPrtClipPathElt>(painted->GetClipPath());
  ASSERT_NE(clipPath, nullptr);
  EXPECT_EQ(clipPath->GetClipPathUnits().View(), "userSpaceOnUse");
  // The model's y axis runs up from the bottom of the page, so SVG's origin is the point (0, 100).
  // Moving it by translate(3 4) goes 3 right and 4 down, which gives (3, 96).
  EXPECT_EQ(clipPath->GetTransformAttributes().GetMatrix().Apply({0, 100}), VyrMathPoint2D(3, 100 - 4));
  EXPECT_EQ(clipPath->GetDescription().View(), "d");
  // The rectangle and the group count as children; the description is held as text on the clip
  // path and is not one of them.
  ASSERT_EQ(clipPath->GetChildCount(), 2);
  // Paint inside the clip path is ignored: its rectangle is painted like a
  // rectangle that states none.
  auto* content = Shape(clipPath->GetChild(0));
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetDrawStyle(), plain->GetDrawStyle());
  EXPECT_EQ(content->GetFillAttributes(), plain->GetFillAttributes());
  EXPECT_EQ(content->GetStrokeAttributes(), plain->GetStrokeAttributes());
  // After the clip path, paint counts again.
  EXPECT_EQ(after->GetDrawStyle(), painted->GetDrawStyle());
  EXPECT_EQ(after->GetFillAttributes(), painted->GetFillAttributes());
  EXPECT_NE(after->GetDrawStyle(), plain->GetDrawStyle());
  // Four rectangles are the three drawn ones plus the one inside the clip path, so clip content is
  // counted too, including the circle nested in its group.
  EXPECT_EQ(result.StatisticsText(), "Circle count = 1\nRectangle count = 4\nDescription count = 1");
}

TEST(ClipPath, ReferencesResolveOnceTheTreeIsBuilt) {
  VyrTestResult result = Interpret(
      R"svg(<rect clip-path="url(#c)" mask="url(#m)"/>)svg"  // before its clip path and mask
      R"svg(<clipPath id="c"><rect/></clipPath><clipPath id="c"><rect/><rect/></clipPath>)svg"
      R"svg(<mask id="m" maskUnits="userSpaceOnUse" maskContentUnits="objectBoundingBox" clip-path="url(#c)">)svg"
      R"svg(<rect/></mask>)svg"
      R"svg(<rect clip-path="none" mask="url(#M)"/>)svg"  // names nothing; identifiers are case-sensitive
      R"svg(<g><rect clip-path="url(#c)"/></g>)svg");
  VyrPrtGraphicPrimitiveElt* first = Child(result, 0);
  ASSERT_NE(first, nullptr);
  // The earlier of the two clip paths with the same identifier.
  auto* clipPath = VyrDynamicCast<VyrPrtClipPathElt>(first->GetClipPath());
  ASSERT_NE(clipPath, nullptr);
  // The child count tells the two definitions apart: the first holds one rectangle, the second
  // two.
  EXPECT_EQ(clipPath->GetChildCount(), 1);
  auto* mask = VyrDynamicCast<VyrPrtMaskElt>(first->GetMask());
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetMaskUnits().View(), "userSpaceOnUse");
  // Content in bounding-box units is linked placed on the element's box.
  EXPECT_EQ(mask->GetMaskContentUnits().View(), "userSpaceOnUse");
  EXPECT_EQ(mask->GetClipPathID().View(), "c");
  VyrPrtGraphicPrimitiveElt* unlinked = Child(result, 1);
  EXPECT_EQ(unlinked->GetClipPath(), nullptr);
  EXPECT_EQ(unlinked->GetMask(), nullptr);
  // A reference that finds no target keeps its text while the link stays null, so a stored
  // identifier alone does not mean the element is clipped or masked.
  EXPECT_EQ(unlinked->GetClipPathID().View(), "none");
  EXPECT_EQ(unlinked->GetMaskID().View(), "M");
  auto* group = VyrDynamicCast<VyrPrtNodeTreeElt>(Child(result, 2));
  ASSERT_NE(group, nullptr);
  // A reference nested in a group is resolved as well, and to the very object the first rectangle
  // got.
  EXPECT_EQ(group->GetChild(0)->GetClipPath(), clipPath);
  // The second clip path is used by nothing: the root keeps it last.
  auto* unused = VyrDynamicCast<VyrPrtUnusedEffectsElt>(Child(result, 3));
  ASSERT_NE(unused, nullptr);
  // The mask and the first clip path are both linked to an element, so the duplicate is the only
  // one left over.
  ASSERT_EQ(unused->GetChildCount(), 1);
  EXPECT_EQ(VyrDynamicCast<VyrPrtClipPathElt>(unused->GetChild(0))->GetChildCount(), 2);
}

TEST(ClipPath, ExternalResourcesRequired) {
  // One row per attribute value: whether the content survives, and the flag expected on the clip
  // path. Upper-case TRUE counts as true, while "yes" is refused and costs both elements their
  // content.
  struct Case {
    const char* value;
    bool kept;
    unsigned char flag;
  } cases[] = {
      {"TRUE", true, 1}, {"true", true, 1}, {"false", true, 0}, {"", true, 0}, {"yes", false, 0},
  };
  for (const Case& c : cases) {
    // The units and the transform are written before externalResourcesRequired on purpose. The
    // checks below expect them to survive a refused value, which holds for what was read ahead of
    // it.
    VyrTestResult result = Interpret(std::string(R"svg(<rect clip-path="url(#c)" mask="url(#m)"/>)svg") +
                                     R"svg(<clipPath id="c" clipPathUnits="userSpaceOnUse" transform="scale(2)" )svg" +
                                     R"svg(externalResourcesRequired=")svg" + c.value + R"svg("><rect/></clipPath>)svg" +
                                     R"svg(<mask id="m" externalResourcesRequired=")svg" + c.value +
                                     R"svg("><rect/></mask><rect fill="red"/><rect/>)svg");
    VyrPrtGraphicPrimitiveElt* first = Child(result, 0);
    ASSERT_NE(first, nullptr) << c.value;
    auto* clipPath = VyrDynamicCast<VyrPrtClipPathElt>(first->GetClipPath());
    auto* mask = VyrDynamicCast<VyrPrtMaskElt>(first->GetMask());
    ASSERT_TRUE(clipPath && mask) << c.value;
    // A refused value leaves the clip path without content but with what
    // it had read before.
    EXPECT_EQ(clipPath->GetChildCount(), c.kept ? 1 : 0) << c.value;
    EXPECT_EQ(mask->GetChildCount(), c.kept ? 1 : 0) << c.value;
    EXPECT_EQ(clipPath->GetExternalResourcesRequired(), c.flag) << c.value;
    EXPECT_EQ(clipPath->GetClipPathUnits().View(), "userSpaceOnUse") << c.value;
    // Differing from a default-constructed matrix is enough to show that scale(2) was read.
    EXPECT_FALSE(clipPath->GetTransformAttributes().GetMatrix() == VyrMath3x3Matrix()) << c.value;
    // Either way the flag is cleared again: the red rectangle is painted.
    auto* red = Shape(Child(result, 1));
    auto* plain = Shape(Child(result, 2));
    ASSERT_TRUE(red && plain);
    EXPECT_NE(red->GetDrawStyle(), plain->GetDrawStyle()) << c.value;
  }
}

TEST(DeferredReferences, DefinitionsStayUnresolvedWhileTheirInstancesAreLinked) {
  SVGParserContext context;
  VyrIDOMElement_var svg;
  ASSERT_GE(MMParsingTools::BuildParser(R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)svg"
                                        R"svg(<defs><rect id="r" clip-path="url(#c)"/></defs>)svg"
                                        R"svg(<clipPath id="c"><rect/></clipPath><use xlink:href="#r"/></svg>)svg",
                                        "SVG", svg),
            0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  SVGParseDocumentRoot(context, svg, model.Get());
  // The index returns the definition as it stands inside the defs, not the copy that the use
  // places in the drawing.
  const SVGDefinitionIndex::Match* definition = context.defsList.FindLast("r");
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->child->GetClipPath(), nullptr);
  // Neither the defs nor the clip path becomes a drawn child, so the use is the root's first child
  // although it comes last in the markup.
  auto* use = VyrDynamicCast<VyrPrtNodeTreeElt>(context._pImageElt->GetChild(0));
  ASSERT_NE(use, nullptr);
  ASSERT_EQ(use->GetChildCount(), 1);
  // The instance must be a separate element. Were it the definition itself, linking one would link
  // the other and the null check above could not hold.
  ASSERT_NE(use->GetChild(0), definition->child);
  EXPECT_EQ(use->GetChild(0)->GetClipPath(), context.clipPathList[0].Get());
}

TEST(DeferredReferences, PatternContentIsResolvedAndACyclicPatternEnds) {
  SVGParserContext context;
  auto sClipPath = Listed(context.clipPathList, "c");
  auto sPattern = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  auto sInside = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  sInside->SetClipPathID(VyrUnicodeString("c"));
  // The pattern's content fills with the pattern itself.
  sInside->SetPattern(sPattern.Get());
  sPattern->AddChild(sInside.Get());
  auto sFilled = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  sFilled->SetPattern(sPattern.Get());
  // The tree lists just the filled rectangle, so the inner one can be reached solely through the
  // pattern.
  VyrPrtNodeTreeElt::ChildArray tree{VyrSmartPtr<VyrPrtGraphicPrimitiveElt>(sFilled.Get())};
  SVGUsedEffects used;
  // Returning from this call is itself part of the test: following the pattern into its content
  // leads back to the same pattern, and the walk has to stop there.
  SVGResolveDeferredReferences(context, tree, &used);
  EXPECT_EQ(sInside->GetClipPath(), sClipPath.Get());
  EXPECT_EQ(used.count(sClipPath.Get()), 1u);
  // Break the cycle so that the elements can go.
  sInside->SetPattern(nullptr);
}

TEST(DeferredReferences, EachEffectIsNotedOnceAndAPatternIsWalkedOnEveryPathThroughIt) {
  SVGParserContext context;
  auto sClipPath = Listed(context.clipPathList, "c");
  auto sMask = Listed(context.maskList, "m");
  // Two shapes fill with the same pattern: its content is linked either way.
  auto sPattern = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  auto sInside = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  sInside->SetMaskID(VyrUnicodeString("m"));
  sPattern->AddChild(sInside.Get());
  VyrPrtNodeTreeElt::ChildArray tree;
  for (int i = 0; i < 3; ++i) {
    auto sShape = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
    sShape->SetClipPathID(VyrUnicodeString("c"));
    // The first two shapes share the pattern and the third has none, while all three name the clip
    // path.
    if (i < 2) sShape->SetPattern(sPattern.Get());
    // The loop's own pointer ends with each pass; the tree's entry keeps the shape alive for the
    // checks that follow.
    tree.emplace_back(sShape.Get());
  }
  SVGUsedEffects used;
  SVGResolveDeferredReferences(context, tree, &used);
  for (const auto& sShape : tree) EXPECT_EQ(sShape->GetClipPath(), sClipPath.Get());
  EXPECT_EQ(sInside->GetMask(), sMask.Get());
  // Three links to the clip path and one to the mask inside the pattern still make two entries,
  // since the set holds each effect once.
  EXPECT_EQ(used.size(), 2u);
  EXPECT_EQ(used.count(sClipPath.Get()), 1u);
  EXPECT_EQ(used.count(sMask.Get()), 1u);
  // Inserting an effect already noted reports false, which confirms that the mask was there
  // before.
  EXPECT_FALSE(used.insert(sMask.Get()));
  // The pattern is walked for its content but is not itself recorded as a used effect.
  EXPECT_EQ(used.count(sPattern.Get()), 0u);
}

}  // namespace
