/*
 * Checks the JSON of patterns and filters that an SVG snippet links to an element. LinkedJson
 * interprets the snippet and writes the pattern or filter of the root's first child; Holds then
 * looks for fragments, so fields outside them can change without failing a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "VyrModelJson.h"
#include "VyrTestSupport.h"
#include "model/VyrPrintModel.h"

namespace {

// The JSON of the filter or pattern the first element of the document uses.
std::string LinkedJson(const std::string& iBody, bool iPattern) {
  VyrTestOptions options;
  // The expected positions, such as origin [5,6] for x 5 and y 6, belong to this setting.
  options.clockwise = false;
  VyrTestResult result = VyrInterpretSnippet(
      R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)svg" + iBody + "</svg>", options);
  // Points into result, so the JSON must be made before result goes out of scope. A pattern
  // written ahead of the shape takes no child slot; child 0 is still the shape.
  const VyrPrtGraphicPrimitiveElt* first = result.Root() ? result.Root()->GetChild(0) : nullptr;
  // An empty text contains none of the expected parts, so a failed interpretation shows as failed
  // expectations, not as a null access.
  if (!first) return "";
  return VyrElementToJson(iPattern ? first->GetPattern() : first->GetFilter());
}

bool Holds(const std::string& iJson, const std::string& iPart) { return iJson.find(iPart) != std::string::npos; }

TEST(PatternsAndFiltersJson, APatternWritesItsTileTransformAndContent) {
  // A tile of 10 by 20 over a viewBox of 20 by 40 gives a scale of 0.5 on both axes.
  const std::string json = LinkedJson(
      R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="5" y="6" width="10" height="20" viewBox="0 0 20 40">)svg"
      R"svg(<circle r="1"/></pattern>)svg"
      R"svg(<rect fill="url(#p)"/>)svg",
      true);
  EXPECT_TRUE(Holds(json, R"("class":"VyrPrtPatternElt")")) << json;
  EXPECT_TRUE(Holds(json, R"("origin":[5,6],"size":[10,20])")) << json;
  // The content counts from the tile's corner, the viewBox scaled into it.
  EXPECT_TRUE(Holds(json, R"("transform":[["scaleX",0.5],["scaleY",0.5]])")) << json;
  EXPECT_TRUE(Holds(json, R"("children":[{"class":"VyrPrtCircleElt")")) << json;
}

TEST(PatternsAndFiltersJson, AFilterWritesItsRegionAndEveryPrimitive) {
  const std::string json = LinkedJson(
      R"svg(<rect filter="url(#f)"/><filter id="f" filterUnits="userSpaceOnUse" x="1" filterRes="8 9">)svg"
      R"svg(<feGaussianBlur stdDeviation="2" result="b"/><feOffset in="b" dx="1"/>)svg"
      R"svg(<feBlend in2="b" mode="screen"/><feFlood flood-opacity="0.5"/><feColorMatrix type="matrix" values="1"/>)svg"
      R"svg(<feMorphology/><feMerge><feMergeNode in="b"/></feMerge></filter>)svg",
      false);
  EXPECT_TRUE(Holds(json, R"("filterUnits":1,"primitiveUnits":0,"region":{"x":{"value":1,"relative":0},)")) << json;
  EXPECT_TRUE(Holds(json, R"("filterRes":[8,9])")) << json;
  // The single deviation 2 is written for both axes.
  EXPECT_TRUE(Holds(json, R"("in":"","result":"b","stdDeviation":[2,2],"colorInterpolationFilters":"")")) << json;
  EXPECT_TRUE(Holds(json, R"("in":"b","result":"","dx":1,"dy":0)")) << json;
  EXPECT_TRUE(Holds(json, R"("in2":"b","mode":14)")) << json;
  EXPECT_TRUE(Holds(json, R"("floodOpacity":0.5,"floodColor":[0,0,0])")) << json;
  EXPECT_TRUE(Holds(json, R"("type":1,"values":"1")")) << json;
  EXPECT_TRUE(Holds(json, R"("erode":true,"radius":[0,0])")) << json;
  EXPECT_TRUE(Holds(json, R"("class":"VyrPrtFilterMergeNodeElt")")) << json;
  // A primitive that gives no subregion shows -1 for width and height.
  EXPECT_TRUE(Holds(json, R"("subregion":{"origin":[0,0],"width":-1,"height":-1})")) << json;
}

}  // namespace
