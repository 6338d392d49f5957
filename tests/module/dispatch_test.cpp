/*
 * Tests how one SVG element is dispatched: which element gets created, whether it joins the parent
 * before its handler runs, and what the dispatcher returns. The fixture copies the real chain but
 * swaps in a recording handler, so a snippet parsed by Dispatch goes through the real matching and
 * creation and leaves its trace in file-level variables. The recorder parses the children of
 * containers itself, which is how nested snippets reach the dispatcher again. Because that state
 * is shared, tests that loop over snippets call SetUp again before each one. The remaining tests
 * cover tag lookup, the nesting limit and child attachment without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGDispatch.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"

namespace {

// What the recording handlers saw, in call order.
struct Call {
  std::string tag;
  std::string elementClass;  // "" when the dispatcher made nothing
  // True when the parent already listed the element at the moment the handler was entered, which
  // tells attaching first from attaching afterwards.
  bool attachedBeforeHandler;
};
// File-level because the handler is a plain function with no access to the fixture. SetUp empties
// it.
std::vector<Call> gCalls;
int gResult = 0;

// Takes the place of every handler in the chain. It notes the call before it goes down into the
// children, so for a g holding a rect the g is recorded first and the rect second.
int Record(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
           VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount) {
  VyrUnicodeString tag;
  ispXMLElement->getTagName(tag);
  bool attached = false;
  // Attachment is judged by pointer identity among the parent's children, so another element of
  // the same class does not count.
  if (auto* parent = VyrDynamicCast<VyrPrtNodeTreeElt>(iopParentElt))
    for (const auto& child : parent->GetChildArray()) attached = attached || child.Get() == iopGPElt;
  gCalls.push_back({tag.Str(), iopGPElt ? iopGPElt->ClassName() : "", attached});
  // Containers made here parse their children into themselves.
  if (auto* container = VyrDynamicCast<VyrPrtNodeTreeElt>(iopGPElt))
    SVGParseChildren(ioContext, ispXMLElement, container, ioDefinitionCount, SVGAllSteps, true);
  return tag.Compare("bad") > 0 || tag.Compare("rect") > 0 ? gResult : 0;
}

// The real chain with every handler replaced by the recorder.
class DispatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    gCalls.clear();
    gResult = 0;
    // Each entry is taken by value, so replacing its handler leaves the default chain as it was
    // for other tests. The matching and creating parts of the entry stay real.
    for (SVGDispatchEntry entry : SVGDefaultDispatchChain()) {
      entry.handler = Record;
      _chain.push_back(entry);
    }
    // Handed over once the loop has finished, because later push_back calls could move the
    // vector's storage.
    _context.dispatchChain = _chain;
    _group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  }

  // Parses a one-element snippet and dispatches its root as a child of _group. The tests read the
  // result as 0 when a step took the tag and 1 when none did. Side effects are left in gCalls,
  // _group and _context.
  int Dispatch(const char* iSvg) {
    VyrIDOMElement_var element;
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_GE(MMParsingTools::BuildParser(iSvg, "SVG", element), 0);
    VyrUnicodeString tag;
    element->getTagName(tag);
    int definitions = 0;
    return SVGDispatchChild(_context, element, tag, _group.Get(), &definitions);
  }

  std::vector<SVGDispatchEntry> _chain;
  SVGParserContext _context;
  VyrSmartPtr<VyrPrtGroupElt> _group;
};

// The table holds three outcomes: an element that is attached, an element that is created but kept
// out of the group (filter, clipPath, mask), and a handler called with no element at all (defs,
// gradients and others).
TEST_F(DispatchTest, TagsReachTheirStepWithTheirElement) {
  struct Case {
    const char* svg;
    const char* elementClass;
    int groupChildren;
  } cases[] = {
      {"<rect/>", "VyrPrtRectangleElt", 1},
      {"<path/>", "VyrPrtPathElt", 1},
      {"<polygon/>", "VyrPrtPolygonElt", 1},
      {"<g/>", "VyrPrtGroupElt", 1},
      {"<use/>", "VyrPrtGroupElt", 1},
      {"<a/>", "VyrPrtGroupElt", 1},
      {"<switch/>", "VyrPrtSwitchElt", 1},
      {"<defs/>", "", 0},
      {"<symbol/>", "", 0},
      {"<marker/>", "", 0},
      {"<pattern/>", "", 0},
      {"<linearGradient/>", "", 0},
      {"<radialGradient/>", "", 0},
      {"<filter/>", "VyrPrtFilterContainerElt", 0},
      {"<clipPath/>", "VyrPrtClipPathElt", 0},
      {"<mask/>", "VyrPrtMaskElt", 0},
  };
  for (const auto& c : cases) {
    // Clears the calls and makes a new group, so the counts below belong to this case alone.
    SetUp();
    EXPECT_EQ(Dispatch(c.svg), 0) << c.svg;
    // Fatal, because the next lines index the first call.
    ASSERT_EQ(gCalls.size(), 1u) << c.svg;
    EXPECT_EQ(gCalls[0].elementClass, c.elementClass) << c.svg;
    // groupChildren also serves as the expected flag: what ends up in the group must already be
    // there when its handler starts.
    EXPECT_EQ(gCalls[0].attachedBeforeHandler, c.groupChildren == 1) << c.svg;
    EXPECT_EQ(_group->GetChildCount(), c.groupChildren) << c.svg;
  }
}

// A result of 1 goes with no handler call and no child. Gradient and GradientStop belong here
// because the word stands at the first character, and desc and title because they have tags but
// make no element.
TEST_F(DispatchTest, UnknownTagsAndDescriptionsCreateNothing) {
  for (const char* svg : {"<unknown/>", "<Gradient/>", "<GradientStop/>", "<desc>d</desc>", "<title>t</title>"}) {
    SetUp();
    EXPECT_EQ(Dispatch(svg), 1) << svg;
    EXPECT_TRUE(gCalls.empty()) << svg;
    EXPECT_EQ(_group->GetChildCount(), 0) << svg;
  }
}

// Tags are looked up once by name; the lookup must answer what comparing
// the name with every tag of the chain answered: ASCII case ignored,
// "Gradient" found in exact case after the first character.
TEST(DispatchTags, EachNameGivesTheTagItCompares) {
  // Names must match whole, so both "rec" and "rects" give Other. The accented name is split into
  // two literals because the c after the escape is a hex digit and would be read as part of it.
  struct Case {
    const char* name;
    SVGTag tag;
  } cases[] = {
      {"path", SVGTag::Path},         {"TEXT", SVGTag::Text},         {"Rect", SVGTag::Rect},
      {"circle", SVGTag::Circle},     {"ellipse", SVGTag::Ellipse},   {"line", SVGTag::Line},
      {"polyLINE", SVGTag::Polyline}, {"polygon", SVGTag::Polygon},   {"image", SVGTag::Image},
      {"G", SVGTag::G},               {"defs", SVGTag::Defs},         {"use", SVGTag::Use},
      {"symbol", SVGTag::Symbol},     {"SVG", SVGTag::SVG},           {"marker", SVGTag::Marker},
      {"A", SVGTag::A},               {"pattern", SVGTag::Pattern},   {"switch", SVGTag::Switch},
      {"filter", SVGTag::Filter},     {"clipPath", SVGTag::ClipPath}, {"CLIPPATH", SVGTag::ClipPath},
      {"mask", SVGTag::Mask},         {"desc", SVGTag::Desc},         {"Title", SVGTag::Title},
      {"linearGradient", SVGTag::Gradient},
      {"radialGradient", SVGTag::Gradient},
      {"xGradient", SVGTag::Gradient},
      {"meshGradientPatch", SVGTag::Gradient},
      {"Gradient", SVGTag::Other},          // at the first character
      {"GradientGradient", SVGTag::Other},  // the first occurrence decides
      {"lineargradient", SVGTag::Other},    // "Gradient" is not matched in another case
      {"", SVGTag::Other},
      {"rects", SVGTag::Other},
      {"rec", SVGTag::Other},
      {"polylines", SVGTag::Other},
      {"s:rect", SVGTag::Other},
      {"r\xC3\xA9" "ct", SVGTag::Other},
      {"feGaussianBlur", SVGTag::Other},
      {"color-profile", SVGTag::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(SVGTagOf(c.name), c.tag) << c.name;
}

TEST_F(DispatchTest, TagsInAnotherCaseReachTheSameStep) {
  for (const char* svg : {"<RECT/>", "<G/>", "<ClipPath/>", "<Filter/>", "<SWITCH/>"}) {
    SetUp();
    EXPECT_EQ(Dispatch(svg), 0) << svg;
    EXPECT_EQ(gCalls.size(), 1u) << svg;
  }
}

// Of the five children written inside the g, just the rect becomes a child. The three effects go
// to the context's lists and the desc text becomes the group's description.
TEST_F(DispatchTest, EffectsInsideAGroupStayOutOfTheTree) {
  EXPECT_EQ(Dispatch(R"(<g><filter id="f"/><rect/><clipPath/><mask/><desc>about</desc></g>)"), 0);
  ASSERT_EQ(_group->GetChildCount(), 1);
  auto* inner = VyrDynamicCast<VyrPrtGroupElt>(_group->GetChild(0));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->GetChildCount(), 1);
  EXPECT_STREQ(inner->GetChild(0)->ClassName(), "VyrPrtRectangleElt");
  EXPECT_EQ(inner->GetDescription().Str(), "about");
  EXPECT_EQ(_context.filterList.size(), 1u);
  EXPECT_EQ(_context.clipPathList.size(), 1u);
  EXPECT_EQ(_context.maskList.size(), 1u);
}

// The rect stays in the group and the circle after it is still created, while the outer dispatch
// reports 0.
TEST_F(DispatchTest, AFailingChildStaysAttachedAndSiblingsGoOn) {
  gResult = -1;
  EXPECT_EQ(Dispatch("<g><rect/><circle/></g>"), 0);
  auto* inner = VyrDynamicCast<VyrPrtGroupElt>(_group->GetChild(0));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->GetChildCount(), 2);
  EXPECT_STREQ(inner->GetChild(0)->ClassName(), "VyrPrtRectangleElt");
  EXPECT_STREQ(inner->GetChild(1)->ClassName(), "VyrPrtCircleElt");
}

// Calls the dispatcher directly to pass a reduced set of steps. The same filter tag that gives 0
// with the default set gives 1 here and registers nothing.
TEST_F(DispatchTest, FewerStepsForSomeContainers) {
  VyrIDOMElement_var element;
  ASSERT_GE(MMParsingTools::BuildParser("<filter/>", "SVG", element), 0);
  int definitions = 0;
  EXPECT_EQ(SVGDispatchChild(_context, element, "filter", _group.Get(), &definitions, SVGStepsWithoutEffects), 1);
  EXPECT_TRUE(_context.filterList.empty());
}

TEST_F(DispatchTest, DeepNestingStopsWithACheck) {
  constexpr int kDepth = 100000;
  std::string svg;
  // One level takes 3 characters to open and 4 to close, so 7 per level holds the whole string
  // without regrowing.
  svg.reserve(kDepth * 7);
  for (int i = 0; i < kDepth; ++i) svg += "<g>";
  for (int i = 0; i < kDepth; ++i) svg += "</g>";
  VyrCheckCapture capture;
  Dispatch(svg.c_str());
  EXPECT_TRUE(capture.Has("nestingDepth <= limits.maxNestingDepth"));
  // Every level makes one call, so the count shows that handlers ran down to the limit and no
  // further.
  EXPECT_EQ(static_cast<int>(gCalls.size()), kSVGMaxNestingDepth);
}

TEST(Nesting, AHundredThousandGroupsDeepInterpretsWithACheck) {
  constexpr int kDepth = 100000;
  std::string svg = "<svg>";
  for (int i = 0; i < kDepth; ++i) svg += "<g>";
  svg += "<rect width='1' height='1'/>";
  for (int i = 0; i < kDepth; ++i) svg += "</g>";
  svg += "</svg>";
  VyrTestResult result = VyrInterpretSnippet(svg);
  // The depth is one of the document's limits now: past it the model is cut
  // short and Interpret says so instead of answering success.
  EXPECT_EQ(result.result, E_BOUNDS);
  EXPECT_TRUE(result.HasCheck("nestingDepth <= limits.maxNestingDepth"));
  // Every level has at most one child, so following first children covers the whole tree. A loop
  // is used, so the depth costs no stack.
  int depth = 0;
  for (VyrPrtGraphicPrimitiveElt* element = result.Root(); auto* tree = VyrDynamicCast<VyrPrtNodeTreeElt>(element);
       element = tree->GetChild(0))
    ++depth;
  EXPECT_EQ(depth, kSVGMaxNestingDepth + 1);  // the root and the groups kept
}

TEST(Attachment, OnlyContainersTakeChildren) {
  auto group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  // One capture spans all the refusals below. Each looks for a different text, so an earlier
  // message can't satisfy a later check.
  VyrCheckCapture capture;
  EXPECT_EQ(AddChildElement(group.Get(), rect.Get()), 0);
  EXPECT_EQ(rect->GetFather(), group.Get());
  // The parent must be a container. A refusal gives -1 and a reported check, as a null parent or
  // child does.
  EXPECT_EQ(AddChildElement(rect.Get(), group.Get()), -1);
  EXPECT_TRUE(capture.Has("This GP can't have other GPs as children."));
  EXPECT_EQ(AddChildElement(nullptr, rect.Get()), -1);
  EXPECT_TRUE(capture.Has("iopParentElt"));
  EXPECT_EQ(AddChildElement(group.Get(), nullptr), -1);
  EXPECT_TRUE(capture.Has("ipChildElt"));
}

}  // namespace
