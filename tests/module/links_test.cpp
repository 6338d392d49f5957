/*
 * Checks how SVG "a" elements become groups that carry link data. Three tests wrap a body in the
 * shared root tag, interpret it, and walk the tree from the root image to its first group and that
 * group's children. The last test drives the parser by hand, because it swaps a handler in the
 * dispatch chain beforehand and reads the context's lists afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGDispatch.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"

namespace {

// Binds the xlink prefix for each body and leaves the root open, so whoever uses it must append
// the closing tag.
constexpr const char* kOpen = R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)svg";

VyrTestResult InterpretBody(const std::string& iBody) { return VyrInterpretSnippet(kOpen + iBody + "</svg>"); }

VyrPrtGroupElt* GroupAt(VyrPrtGraphicPrimitiveElt* ipElt) { return VyrDynamicCast<VyrPrtGroupElt>(ipElt); }

// Null when there is no root or its first child is not a group, so callers check before
// dereferencing.
VyrPrtGroupElt* FirstGroup(const VyrTestResult& iResult) {
  return iResult.Root() ? GroupAt(iResult.Root()->GetChild(0)) : nullptr;
}

TEST(Link, RecordsItsTargetAndShowMode) {
  struct Case {
    const char* name;
    const char* attributes;
    // An empty target and a missing one both leave the two strings empty; only this flag tells
    // them apart.
    bool hasLink;
    const char* baseURL;
    // Filled without the '#': "#part3" gives "part3" and an empty base URL.
    const char* elementId;
    // 1 for "new", 2 for "replace" in any case, 0 when absent or unknown.
    int show;
  } cases[] = {
      {"an element of this document", R"svg(xlink:href="#part3")svg", true, "", "part3", 0},
      {"only a leading # names an element", R"svg(xlink:href="other.svg#frag")svg", true, "other.svg#frag", "", 0},
      {"an empty target is still a link", R"svg(xlink:href="")svg", true, "", "", 0},
      {"no target, no link", R"svg(xlink:show="new")svg", false, "", "", 0},
      {"shown new", R"svg(xlink:href="a.svg" xlink:show="new")svg", true, "a.svg", "", 1},
      {"shown replacing", R"svg(xlink:href="a.svg" xlink:show="Replace")svg", true, "a.svg", "", 2},
      {"an unknown show mode changes nothing", R"svg(xlink:href="a.svg" xlink:show="embed")svg", true, "a.svg", "", 0},
      {"another prefix bound to XLink",
       R"svg(xmlns:x="http://www.w3.org/1999/xlink" x:href="#p" x:show="new")svg", true, "", "p", 1},
  };
  for (const Case& c : cases) {
    VyrTestResult result = InterpretBody(std::string("<a ") + c.attributes + "><rect/></a>");
    VyrPrtGroupElt* group = FirstGroup(result);
    ASSERT_NE(group, nullptr) << c.name;
    // The group and its rect are expected even in the row without a target.
    EXPECT_EQ(group->GetChildCount(), 1) << c.name;
    const VyrPrtGroupAttributes& attributes = group->GetGroupAttributes();
    EXPECT_EQ(attributes.HasLinkURI(), c.hasLink) << c.name;
    EXPECT_EQ(attributes.GetLinkURI().GetBaseURL().View(), c.baseURL) << c.name;
    EXPECT_EQ(attributes.GetLinkURI().GetElementId().View(), c.elementId) << c.name;
    EXPECT_EQ(attributes.GetLinkURI().GetLinkShow(), c.show) << c.name;
  }
}

TEST(Link, NestedLinksAreNestedGroupsCountedEach) {
  VyrTestResult result = InterpretBody(
      R"svg(<a xlink:href="outer.svg" transform="translate(5 0)" fill="#ff0000">)svg"
      R"svg(<a xlink:href="#inner"><rect/></a><desc>d</desc></a><rect/>)svg");
  VyrPrtGroupElt* outer = FirstGroup(result);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->GetGroupAttributes().GetLinkURI().GetBaseURL().View(), "outer.svg");
  EXPECT_EQ(outer->GetDescription().View(), "d");
  EXPECT_EQ(outer->GetTransformAttributes().GetMatrix().Apply({0, 0}).x, 5.0);
  // The desc became the group's description, so the inner link is the sole child.
  ASSERT_EQ(outer->GetChildCount(), 1);
  VyrPrtGroupElt* inner = GroupAt(outer->GetChild(0));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetGroupAttributes().GetLinkURI().GetElementId().View(), "inner");
  // The link's paint reaches its content only.
  auto* inside = VyrDynamicCast<VyrPrtBaseShapeElt>(inner->GetChild(0));
  auto* after = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(1));
  ASSERT_TRUE(inside && after);
  // The inner link sets no fill, so the outer one's red must pass through it to differ from the
  // later sibling's.
  EXPECT_NE(inside->GetFillAttributes(), after->GetFillAttributes());
  // Compares the whole text, so an additional statistic would fail here too.
  EXPECT_EQ(result.StatisticsText(), "Rectangle count = 2\nDescription count = 1\nHyperLink count = 2");
}

TEST(Link, AClipPathInsideIsKeptAsInsideAGroup) {
  // Runs one body in either container, with "g" as the yardstick for "a".
  auto clipOf = [](const char* iContainer) {
    VyrTestResult result = InterpretBody(std::string("<") + iContainer + R"svg( xlink:href="x.svg">)svg" +
                                         R"svg(<clipPath id="c"><rect width="1" height="1"/></clipPath>)svg" +
                                         R"svg(<rect clip-path="url(#c)"/></)svg" + iContainer + ">");
    VyrPrtGroupElt* group = FirstGroup(result);
    EXPECT_TRUE(group && group->GetChildCount() == 1) << iContainer;
    // EXPECT_TRUE does not stop the lambda, so the condition is repeated before the child is
    // dereferenced.
    return group && group->GetChildCount() == 1 ? group->GetChild(0)->GetClipPath() != nullptr : false;
  };
  EXPECT_TRUE(clipOf("a"));
  EXPECT_TRUE(clipOf("g"));
}

TEST(Link, AFilterOrMaskInsideIsHandledButIsNoChildOfTheGroup) {
  // The real chain with a stand-in for the filter handler: the link reaches
  // filters through the chain, whatever handler it holds.
  std::vector<SVGDispatchEntry> chain(SVGDefaultDispatchChain().begin(), SVGDefaultDispatchChain().end());
  // Works on a copy, leaving the default chain as it was for other tests.
  for (SVGDispatchEntry& entry : chain)
    if (entry.tag == SVGTag::Filter)
      entry.handler = [](SVGParserContext&, const VyrIDOMElement_var&, VyrPrtGraphicPrimitiveElt*,
                         VyrPrtGraphicPrimitiveElt*, int*) { return 0; };
  SVGParserContext context;
  context.dispatchChain = chain;
  VyrIDOMElement_var svg;
  ASSERT_GE(MMParsingTools::BuildParser(std::string(kOpen) + R"svg(<a xlink:href="#x"><filter id="f"/><rect/>)svg" +
                                            R"svg(<mask id="m"/></a></svg>)svg",
                                        "SVG", svg),
            0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  SVGParseDocumentRoot(context, svg, model.Get());
  EXPECT_EQ(context.filterList.size(), 1u);
  EXPECT_EQ(context.maskList.size(), 1u);
  VyrPrtGroupElt* group = GroupAt(model->GetImageElt(0)->GetChild(0));
  ASSERT_NE(group, nullptr);
  // The rect stands between the filter and the mask, and neither takes a child slot.
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_STREQ(group->GetChild(0)->ClassName(), "VyrPrtRectangleElt");
}

}  // namespace
