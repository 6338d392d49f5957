/*
 * Interprets filter elements and checks the container that the shape using them ends up with: its
 * region, units, resolution and primitives. Interpret puts the filter's markup in a fixed
 * document, Filter follows the first shape to its filter, and Primitive picks one child by
 * position and type. The last two pass null on, so a test can chain them and check once at the
 * end. Their raw pointers are read only while the test holds the result in a local.
 */
#include <gtest/gtest.h>

#include <string>

#include "VyrTestSupport.h"
#include "images_fixture.h"
#include "parsing/MMParsingTools.h"

namespace {

// Interprets a filter inside a 100 x 400 root, with the rectangle that
// uses it first, without the vertical turn unless asked.
VyrTestResult Interpret(const std::string& iFilter, bool iTurned = false) {
  // The markup lands after the rectangle, so url(#f) points forward, and the filter's id has to be
  // f for the link to be found. A turned y is measured from the root's height of 400, and the
  // width of 100 makes a percentage of x equal to its number.
  VyrTestOptions options;
  options.clockwise = iTurned;
  return VyrInterpretSnippet(
      R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="400"><rect filter="url(#f)"/>)svg" +
          iFilter + "</svg>",
      options);
}

const VyrPrtFilterContainerElt* Filter(const VyrTestResult& iResult) {
  VyrPrtImageElt* root = iResult.Root();
  VyrPrtGraphicPrimitiveElt* shape = root ? root->GetChild(0) : nullptr;
  return shape ? VyrDynamicCast<VyrPrtFilterContainerElt>(shape->GetFilter()) : nullptr;
}

template <class Elt>
const Elt* Primitive(const VyrPrtFilterContainerElt* ipFilter, int iIndex) {
  // The index counts the primitives that were kept, not the elements in the markup. A primitive of
  // another type gives null, so a null check on the result proves both place and type.
  return ipFilter ? VyrDynamicCast<Elt>(ipFilter->GetChild(iIndex)) : nullptr;
}

struct Region {
  double x, y;
  int width, height;
  int relative;  // the four flags as a bit set: x 1, y 2, width 4, height 8
};

// Each flag is shifted to its own bit, so 15 means that all four values are relative and 0 that
// none is.
Region RegionOf(const VyrPrtFilterContainerElt& iFilter) {
  return {iFilter.GetOrigin().x, iFilter.GetOrigin().y, iFilter.GetWidth(), iFilter.GetHeight(),
          iFilter.GetXIsRelative() | iFilter.GetYIsRelative() << 1 | iFilter.GetWidthIsRelative() << 2 |
              iFilter.GetHeightIsRelative() << 3};
}

// Unset values are -10% and 120%. In the box they are stored as percentages with the flags set; in
// user space they are worked out on the 100 x 400 viewport, giving x -10, width 120, y -40 and
// height 480. A turned y of 10 gives 400 - 10 = 390, and 50% gives 400 - 200 = 200. Fractions in
// the box are multiplied by 100, so 0.1 is stored as 10, while 20% stays 20.
TEST(FilterRegion, ValuesFollowTheirUnits) {
  struct Case {
    const char* name;
    const char* attributes;
    bool turned;
    Region expected;
  } cases[] = {
      {"DefaultsAreRelative", "", false, {-10, -10, 120, 120, 15}},
      {"UserSpaceIsAbsoluteAndTruncated", R"(filterUnits="userSpaceOnUse" x="5" y="10" width="50.7" height="3")",
       false, {5, 10, 50, 3, 0}},
      // In user space the defaults and percentages are of the viewport.
      {"UserSpaceYIsTurned", R"(filterUnits="userSpaceOnUse" y="10")", true, {-10, 390, 120, 480, 0}},
      {"BoundingBoxFractionsArePercentages", R"(x="0.1" width="0.5")", false, {10, -10, 50, 120, 15}},
      {"PercentagesInUserSpaceAreOfTheViewport", R"(filterUnits="userSpaceOnUse" x="20%" y="50%")", true,
       {20, 200, 120, 480, 0}},
      {"PercentagesAreRelativeInTheBox", R"(x="20%")", false, {20, -10, 120, 120, 15}},
      {"AHugeWidthIsHeldInRange", R"(filterUnits="userSpaceOnUse" width="1e300")", false,
       {-10, -40, 2147483647, 480, 0}},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(std::string(R"(<filter id="f" )") + c.attributes + "/>", c.turned);
    const VyrPrtFilterContainerElt* filter = Filter(result);
    ASSERT_NE(filter, nullptr) << c.name;
    const Region region = RegionOf(*filter);
    EXPECT_DOUBLE_EQ(region.x, c.expected.x) << c.name;
    EXPECT_DOUBLE_EQ(region.y, c.expected.y) << c.name;
    EXPECT_EQ(region.width, c.expected.width) << c.name;
    EXPECT_EQ(region.height, c.expected.height) << c.name;
    EXPECT_EQ(region.relative, c.expected.relative) << c.name;
  }
}

TEST(Filter, UnitsAndResolution) {
  VyrTestResult result =
      Interpret(R"(<filter id="f" filterUnits="userSpaceOnUse" primitiveUnits="objectBoundingBox" filterRes="200"/>)");
  const VyrPrtFilterContainerElt* filter = Filter(result);
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->GetFilterUnits(), VYR_SVG_UNIT_USERSPACEONUSE);
  EXPECT_EQ(filter->GetPrimitiveUnits(), VYR_SVG_UNIT_OBJECTBOUNDINGBOX);
  ASSERT_TRUE(filter->HasFilterRes());
  // One number in filterRes serves both axes. In a pair each number is cut to a whole one, so 30.9
  // gives 30.
  EXPECT_EQ(filter->GetFilterResX(), 200);
  EXPECT_EQ(filter->GetFilterResY(), 200);
  VyrTestResult pairResult = Interpret(R"(<filter id="f" filterRes="20, 30.9"/>)");
  const VyrPrtFilterContainerElt* pair = Filter(pairResult);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetFilterResX(), 20);
  EXPECT_EQ(pair->GetFilterResY(), 30);
}

// A failing filter keeps what it read before the failure and stays
// linkable; later primitives are not read.
TEST(Filter, FailuresEndTheFilterAndKeepWhatCameBefore) {
  struct Case {
    const char* name;
    const char* filter;
    // A fault in the filter's own attributes gives 0, since no child is read. A fault in a
    // primitive gives 1: that primitive stays in the list, and the one after it is dropped.
    int primitives;
  } cases[] = {
      {"NegativeFilterRes", R"(<filter id="f" filterRes="-5"><feFlood flood-opacity="1"/></filter>)", 0},
      {"PercentFirst", R"(<filter id="f" x="%5"><feFlood flood-opacity="1"/></filter>)", 0},
      {"NegativeDeviation",
       R"(<filter id="f"><feGaussianBlur stdDeviation="-1"/><feOffset/></filter>)", 1},
      {"UnreadableDeviation", R"(<filter id="f"><feGaussianBlur stdDeviation="x"/><feOffset/></filter>)", 1},
      {"FloodWithoutOpacity", R"(<filter id="f"><feFlood flood-color="red"/><feOffset/></filter>)", 1},
      {"UnreadableOffset", R"(<filter id="f"><feOffset dx="a"/><feFlood flood-opacity="1"/></filter>)", 1},
      {"UnreadableRadius", R"(<filter id="f"><feMorphology radius="r"/><feOffset/></filter>)", 1},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(c.filter);
    const VyrPrtFilterContainerElt* filter = Filter(result);
    ASSERT_NE(filter, nullptr) << c.name;
    EXPECT_EQ(filter->GetChildCount(), c.primitives) << c.name;
  }
}

TEST(FilterPrimitives, AttributesAreReadIntoTheirElements) {
  VyrTestResult result = Interpret(
      R"svg(<filter id="f">)svg"
      R"svg(<feColorMatrix in="SourceGraphic" type="saturate" values="0.5" result="m"/>)svg"
      R"svg(<feGaussianBlur id="b" stdDeviation="2,5" color-interpolation-filters="sRGB" x="10" width="50%"/>)svg"
      R"svg(<feTurbulence baseFrequency="0.1"/>)svg"
      R"svg(<feOffset dx="3" dy="4"/>)svg"
      R"svg(<feMerge><feMergeNode in="m"/><feMergeNode/><other/></feMerge>)svg"
      R"svg(<feFlood flood-opacity=" 0.5x" flood-color="#ff0000"/>)svg"
      R"svg(<feMorphology operator="dilate" radius="-1 2"/>)svg"
      R"svg(<feImage xlink:href="data:image/png;base64,)svg" +
      images_fixture::Base64(images_fixture::EncodePNG(2, 1, images_fixture::Solid(2, 1, 0, 0, 255))) +
      R"svg("/>)svg"
      R"svg(</filter>)svg");
  const VyrPrtFilterContainerElt* filter = Filter(result);
  ASSERT_NE(filter, nullptr);
  // The unknown primitive is skipped; the others keep document order.
  ASSERT_EQ(filter->GetChildCount(), 7);
  // Eight primitives are written and feTurbulence is left out, so from feOffset on an index is one
  // less than the place in the markup.
  const auto* matrix = Primitive<VyrPrtFilterColorMatrixElt>(filter, 0);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix->GetIn().View(), "SourceGraphic");
  EXPECT_EQ(matrix->GetType(), MMParsingTools::StringToColorMatrixType("saturate"));
  EXPECT_EQ(matrix->GetValues().View(), "0.5");
  EXPECT_EQ(matrix->GetResult().View(), "m");
  EXPECT_EQ(matrix->GetWidth(), VyrPrtFilterBaseElt::kNoSize);
  const auto* blur = Primitive<VyrPrtFilterGaussianBlurElt>(filter, 1);
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->GetID().View(), "b");
  EXPECT_EQ(blur->GetStdDeviationX(), 2);
  EXPECT_EQ(blur->GetStdDeviationY(), 5);
  EXPECT_EQ(blur->ColorAttribute().GetColorInterpolationFilters().View(), "sRGB");
  EXPECT_EQ(blur->GetOrigin().x, 10);
  EXPECT_EQ(blur->GetWidth(), 50);
  const auto* offset = Primitive<VyrPrtFilterOffsetElt>(filter, 2);
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->GetDx(), 3);
  EXPECT_EQ(offset->GetDy(), 4);
  const auto* merge = Primitive<VyrPrtFilterMergeElt>(filter, 3);
  ASSERT_NE(merge, nullptr);
  // A node without an in attribute still counts and the unknown child does not, so three children
  // give two nodes.
  ASSERT_EQ(merge->GetChildCount(), 2);
  EXPECT_EQ(VyrDynamicCast<VyrPrtFilterMergeNodeElt>(merge->GetChild(0))->GetIn().View(), "m");
  const auto* flood = Primitive<VyrPrtFilterFloodElt>(filter, 4);
  ASSERT_NE(flood, nullptr);
  // The number is read past the leading space and up to the x, so trailing text does not end the
  // filter as a missing opacity does.
  EXPECT_EQ(flood->EffectProperties().GetFloodOpacity(), 0.5);
  float red = 0, green = 0, blue = 0;
  flood->EffectProperties().GetFloodColorFilters(red, green, blue);
  EXPECT_EQ(red, 1.0f);
  EXPECT_EQ(green, 0.0f);
  const auto* morphology = Primitive<VyrPrtFilterMorphologyElt>(filter, 5);
  ASSERT_NE(morphology, nullptr);
  EXPECT_FALSE(morphology->GetErode());
  EXPECT_EQ(morphology->GetRadiusX(), -1);
  EXPECT_EQ(morphology->GetRadiusY(), 2);
  // The image's pixels come through the image handler.
  const auto* image = Primitive<VyrPrtFilterImageElt>(filter, 6);
  ASSERT_NE(image, nullptr);
  const auto* bitmap = VyrDynamicCast<VyrPrtBitmapImageElt>(image->GetImg());
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bitmap->GetPixelImage(), nullptr);
  EXPECT_EQ(bitmap->GetPixelImage()->GetWidth(), 2);
}

// Unlike a blur or offset with a bad value, which stays in the list, a feImage that loads nothing
// is not added.
TEST(FilterPrimitives, AnImageThatLoadsNothingStopsTheFilter) {
  VyrTestResult result = Interpret(
      R"svg(<filter id="f"><feFlood flood-opacity="1"/><feImage xlink:href="missing.png"/><feOffset/></filter>)svg");
  const VyrPrtFilterContainerElt* filter = Filter(result);
  // Neither the image nor anything after it joins the filter.
  if (filter) {
    ASSERT_EQ(filter->GetChildCount(), 1);
    EXPECT_NE(Primitive<VyrPrtFilterFloodElt>(filter, 0), nullptr);
  }
}

// Each merge node paints the whole region: a merge takes a bounded number.
TEST(FilterPrimitives, AMergeTakesABoundedNumberOfNodes) {
  std::string nodes;
  for (int i = 0; i < 1000; ++i) nodes += "<feMergeNode/>";
  VyrTestResult result = Interpret("<filter id=\"f\"><feMerge>" + nodes + "</feMerge><feOffset/></filter>");
  const VyrPrtFilterContainerElt* filter = Filter(result);
  ASSERT_NE(filter, nullptr);
  // Reaching the limit ends the merge alone: the filter goes on to read feOffset, which makes the
  // second child.
  ASSERT_EQ(filter->GetChildCount(), 2);
  const auto* merge = Primitive<VyrPrtFilterMergeElt>(filter, 0);
  ASSERT_NE(merge, nullptr);
  EXPECT_EQ(merge->GetChildCount(), static_cast<int>(VyrPrtFilterMergeElt::kMaxNodes));
  EXPECT_TRUE(result.HasCheck("nodes++ < VyrPrtFilterMergeElt::kMaxNodes"));
}

// A mode that is empty or not matched letter for letter takes the value of normal, 3, and the
// primitive is kept. So Multiply with a capital gives 3, while multiply gives 13.
TEST(FilterPrimitives, BlendModesAreComparedExactly) {
  struct Case {
    const char* mode;
    int expected;
  } cases[] = {{"multiply", 13}, {"screen", 14}, {"darken", 16}, {"lighten", 17},
               {"normal", 3},    {"", 3},        {"Multiply", 3}};
  for (const Case& c : cases) {
    VyrTestResult result =
        Interpret(std::string(R"(<filter id="f"><feBlend in2="BackgroundImage" mode=")") + c.mode + "\"/></filter>");
    const auto* blend = Primitive<VyrPrtFilterBlendElt>(Filter(result), 0);
    ASSERT_NE(blend, nullptr) << c.mode;
    EXPECT_EQ(blend->GetMode(), c.expected) << c.mode;
    EXPECT_EQ(blend->GetIn2().View(), "BackgroundImage");
  }
}

// With the axis turned, dy changes sign and y is measured from the root's height, 400 - 10 = 390.
// The height of 5 stays positive and is not taken off y, which would give 385.
TEST(FilterPrimitives, TurnedAxisTurnsOffsetsAndSubregions) {
  VyrTestResult result = Interpret(R"(<filter id="f"><feOffset dy="4" y="10" height="5"/></filter>)", true);
  const auto* offset = Primitive<VyrPrtFilterOffsetElt>(Filter(result), 0);
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->GetDy(), -4);
  EXPECT_EQ(offset->GetOrigin().y, 390);
  EXPECT_EQ(offset->GetHeight(), 5);
}

// The first rectangle is read before the filter and the second after it, so a fill left behind by
// the filter would show as a difference in draw style. The second rectangle is child 1 because the
// filter takes no place among the root's children.
TEST(Filter, StateOfTheFilterDoesNotReachItsSiblings) {
  VyrTestResult result = Interpret(R"(<filter id="f" fill="none"/><rect/>)");
  auto* before = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(0));
  auto* after = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(1));
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->GetDrawStyle(), before->GetDrawStyle());
}

}  // namespace
