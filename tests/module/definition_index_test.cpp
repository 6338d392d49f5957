#include <gtest/gtest.h>

#include <string>

#include "VyrTestSupport.h"
#include "model/VyrPrtShapes.h"

namespace {

// The width of the rectangle the n-th use of the root hands out.
double UsedWidth(const VyrTestResult& iResult, int iChild) {
  auto* use = iResult.Root() ? VyrDynamicCast<VyrPrtGroupElt>(iResult.Root()->GetChild(iChild)) : nullptr;
  auto* rect = use ? VyrDynamicCast<VyrPrtRectangleElt>(use->GetChild(0)) : nullptr;
  if (!rect) return -1.0;
  VyrMathPoint2D first, second;
  rect->GetPoints(first, second);
  return second.x - first.x;
}

TEST(DefinitionIndex, FindsWhatAWalkOverTheContainersFinds) {
  struct Case {
    const char* name;
    const char* body;
    int useChild;  // the root's child that is the use
    double width;
  };
  const Case cases[] = {
      {"the last container holding the id wins",
       R"(<defs><rect id="a" width="1"/></defs><defs><rect id="a" width="2"/></defs><use xlink:href="#a"/>)", 0, 2},
      {"the first child of a container wins",
       R"(<defs><rect id="a" width="1"/><rect id="a" width="2"/></defs><use xlink:href="#a"/>)", 0, 1},
      // The inner container is made while the outer one is still open; it
      // comes later in the list, so it decides.
      {"a container made inside another comes after it",
       R"(<defs><g><defs><rect id="a" width="1"/></defs></g><rect id="a" width="2"/></defs><use xlink:href="#a"/>)",
       0, 1},
      // After the nested viewport its definitions are gone and the earlier
      // one is found again, not the drawn rectangle of the same id.
      {"released definitions uncover earlier ones",
       R"(<rect id="a" width="3"/><defs><rect id="a" width="1"/></defs>)"
       R"(<svg><defs><rect id="a" width="2"/></defs></svg><use xlink:href="#a"/>)",
       2, 1},
  };
  for (const Case& c : cases) {
    VyrTestResult result = VyrInterpretSnippet(std::string(R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)") +
                                               c.body + "</svg>");
    EXPECT_EQ(UsedWidth(result, c.useChild), c.width) << c.name;
  }
}

TEST(DefinitionIndex, ManyDuplicatesAreLookedAtOnce) {
  // Each use once charged the budget and completed a copy for every
  // container holding the id.
  std::string svg = R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)";
  for (int i = 1; i <= 2000; ++i) svg += "<defs><rect id=\"a\" width=\"" + std::to_string(i) + "\"/></defs>";
  for (int i = 0; i < 1000; ++i) svg += R"(<use xlink:href="#a"/>)";
  svg += "</svg>";
  VyrTestResult result = VyrInterpretSnippet(svg);
  EXPECT_EQ(result.result, S_OK);
  EXPECT_TRUE(result.checks.empty());
  EXPECT_EQ(UsedWidth(result, 0), 2000);
  EXPECT_EQ(UsedWidth(result, 999), 2000);
}

TEST(DefinitionIndex, AHundredThousandDistinctIdentifiers) {
  // A hang guard, not a speed test: the lookup once walked every container.
  constexpr int kCount = 100000;
  std::string svg = R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><defs>)";
  for (int i = 0; i < kCount; ++i) svg += "<rect id=\"r" + std::to_string(i) + "\" width=\"1\"/>";
  svg += "</defs>";
  for (int i = 0; i < kCount; ++i) svg += "<use xlink:href=\"#r" + std::to_string(kCount - 1 - i % 100) + "\"/>";
  svg += "</svg>";
  VyrTestResult result = VyrInterpretSnippet(svg);
  ASSERT_NE(result.Root(), nullptr);
  EXPECT_EQ(result.Root()->GetChildCount(), kCount);
  EXPECT_EQ(UsedWidth(result, kCount - 1), 1);
}

}  // namespace
