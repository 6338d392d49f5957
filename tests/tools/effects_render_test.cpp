#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

namespace {

using Pixel = VyrPreviewPixels::Pixel;

// Renders a 100 x 100 document, y turned as the interpreter does by default.
VyrPreviewPixels Render(const std::string& iBody) {
  VyrTestResult interpretation =
      VyrInterpretSnippet(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg" + iBody +
                          "</svg>");
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  VyrPreviewOptions options;
  const VyrPrtImageElt* root = interpretation.Root();
  EXPECT_TRUE(root && VyrRenderPreviewPixels(*root, options, pixels, report));
  EXPECT_EQ(report.SkippedElementCount(), 0);
  return pixels;
}

bool Near(int iA, int iB, int iTolerance) { return std::abs(iA - iB) <= iTolerance; }

TEST(EffectsRendering, ACircleClippedByARectShowsOnlyInsideTheRect) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<circle cx="50" cy="50" r="40" fill="blue" clip-path="url(#c)"/>)svg"
      R"svg(<clipPath id="c"><rect x="20" y="30" width="20" height="40" fill="red"/></clipPath>)svg"
      // The clip path's own transform and its content's both apply.
      R"svg(<rect width="100" height="100" fill="lime" clip-path="url(#moved)"/>)svg"
      R"svg(<clipPath id="moved" transform="translate(60 0)"><g transform="translate(0 10)">)svg"
      R"svg(<rect width="10" height="10"/></g></clipPath>)svg");
  struct Probe {
    int x, y;
    Pixel expected;
  } probes[] = {
      {30, 50, {0, 0, 255, 255}},  // inside both
      {50, 50, {0, 0, 0, 0}},      // inside the circle, outside the rect
      {25, 25, {0, 0, 0, 0}},      // inside the rect's column, above it
      {65, 15, {0, 255, 0, 255}},  // the moved clip
      {65, 5, {0, 0, 0, 0}},
      {75, 15, {0, 0, 0, 0}},
  };
  for (const Probe& p : probes) EXPECT_EQ(pixels.At(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// Content in bounding-box units lies on the box of each element using it,
// wherever the element stands; an element of no height keeps nothing.
TEST(EffectsRendering, BoundingBoxContentUnitsFollowTheElement) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<clipPath id="half" clipPathUnits="objectBoundingBox"><rect x="0.5" width="0.5" height="0.5"/></clipPath>)svg"
      R"svg(<rect x="20" y="20" width="40" height="40" fill="blue" clip-path="url(#half)"/>)svg"
      R"svg(<rect x="70" y="20" width="20" height="20" fill="blue" clip-path="url(#half)"/>)svg"
      R"svg(<line x1="0" y1="95" x2="100" y2="95" stroke="blue" stroke-width="4" clip-path="url(#half)"/>)svg"
      R"svg(<rect y="60" width="100" height="30" fill="blue" mask="url(#left)"/>)svg"
      R"svg(<mask id="left" maskContentUnits="objectBoundingBox"><rect width="0.5" height="1" fill="white"/></mask>)svg");
  constexpr Pixel kBlue{0, 0, 255, 255}, kNone{0, 0, 0, 0};
  struct Probe {
    int x, y;
    Pixel expected;
  } probes[] = {
      {50, 30, kBlue}, {30, 30, kNone}, {50, 50, kNone},  // the first rect's top right quarter
      {85, 25, kBlue}, {75, 25, kNone}, {85, 35, kNone},  // the second's
      {50, 95, kNone},                                    // the line has no height
      {25, 75, kBlue}, {75, 75, kNone},                   // the mask's left half
  };
  for (const Probe& p : probes) EXPECT_EQ(pixels.At(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// A clip path's outlines take "clip-rule", on the clip path or its content,
// as an attribute or in "style"; "fill-rule" is not theirs.
TEST(EffectsRendering, ClipRuleDecidesTheClipOutlinesInsides) {
  const std::string squares = R"svg(d="M10 10h80v80h-80z M30 30h40v40h-40z")svg";
  const struct {
    const char* name;
    std::string clip;
    bool hole;
  } cases[] = {
      {"default", "<clipPath id='c'><path " + squares + "/></clipPath>", false},
      {"on the clip path", "<clipPath id='c' clip-rule='evenodd'><path " + squares + "/></clipPath>", true},
      {"in the content's style", "<clipPath id='c'><path style='clip-rule:evenodd' " + squares + "/></clipPath>", true},
      {"fill-rule is not read", "<clipPath id='c'><path fill-rule='evenodd' " + squares + "/></clipPath>", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const VyrPreviewPixels pixels =
        Render(row.clip + R"svg(<rect width="100" height="100" fill="blue" clip-path="url(#c)"/>)svg");
    EXPECT_EQ(pixels.At(20, 20), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixels.At(50, 50).alpha, row.hole ? 0 : 255);
  }
}

// A mask acts only inside its region: by default the element's box grown
// by a tenth on each side, or the region given in user space; a region of
// no width keeps nothing.
TEST(EffectsRendering, AMaskActsInsideItsRegion) {
  const std::string white = R"svg(<rect x="-50" y="-50" width="200" height="200" fill="white"/>)svg";
  const VyrPreviewPixels pixels = Render(
      R"svg(<mask id="given" maskUnits="userSpaceOnUse" x="10" y="60" width="30" height="30">)svg" + white +
      R"svg(</mask><mask id="default">)svg" + white + R"svg(</mask><mask id="none" width="0">)svg" + white +
      R"svg(</mask><rect y="50" width="50" height="50" fill="blue" mask="url(#given)"/>)svg"
      R"svg(<rect x="60" y="10" width="20" height="20" fill="blue" stroke="blue" stroke-width="16")svg"
      R"svg( mask="url(#default)"/><rect x="60" y="60" width="30" height="30" fill="blue" mask="url(#none)"/>)svg");
  struct Probe {
    int x, y, alpha;
  } probes[] = {
      {20, 70, 255}, {5, 70, 0}, {20, 95, 0},  // the given region
      {59, 20, 255}, {55, 20, 0}, {70, 5, 0},  // the default one keeps the stroke near the box only
      {75, 75, 0},                             // no region
  };
  for (const Probe& p : probes) EXPECT_EQ(pixels.At(p.x, p.y).alpha, p.alpha) << p.x << "," << p.y;
}

TEST(EffectsRendering, MasksGiveTheLuminanceOfTheirContentAsOpacity) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<rect width="50" height="50" fill="blue" mask="url(#grey)"/>)svg"
      R"svg(<mask id="grey"><rect width="100" height="100" fill="#808080"/></mask>)svg"
      R"svg(<rect y="50" width="100" height="50" fill="blue" mask="url(#two)"/>)svg"
      R"svg(<mask id="two"><rect width="50" height="100" fill="white"/>)svg"
      R"svg(<rect x="50" width="50" height="100" fill="#404040" fill-opacity="0.5"/></mask>)svg");
  struct Probe {
    int x, y, alpha;
  } probes[] = {
      {25, 25, 128},  // grey 128
      {75, 25, 0},    // nothing drawn there
      {25, 75, 255},  // white
      {75, 75, 32},   // grey 64 at half its alpha
  };
  for (const Probe& p : probes) {
    const Pixel pixel = pixels.At(p.x, p.y);
    EXPECT_TRUE(Near(pixel.alpha, p.alpha, 2)) << p.x << "," << p.y << " alpha " << int(pixel.alpha);
    if (p.alpha > 0) {
      EXPECT_TRUE(Near(pixel.blue, 255, 8)) << p.x << "," << p.y;
    }
  }
}

// A white square masked by a white mask, for models edited by hand.
struct MaskedSquare {
  VyrTestResult interpretation = VyrInterpretSnippet(
      R"svg(<svg width="100" height="100"><rect width="40" height="40" fill="white" mask="url(#m)"/>)svg"
      R"svg(<mask id="m"><rect width="100" height="100" fill="white"/></mask></svg>)svg");
  const VyrPrtImageElt* root = interpretation.Root();
  VyrPrtMaskElt* mask = root ? VyrDynamicCast<VyrPrtMaskElt>(root->GetChild(0)->GetMask()) : nullptr;

  int AlphaInside() const {
    VyrPreviewPixels pixels;
    VyrPreviewReport report;
    EXPECT_TRUE(VyrRenderPreviewPixels(*root, VyrPreviewOptions(), pixels, report));
    return pixels.At(20, 20).alpha;
  }
};

TEST(EffectsRendering, AMaskUsedInsideItsOwnContentEnds) {
  MaskedSquare square;
  ASSERT_NE(square.mask, nullptr);
  // A model whose mask content is masked by the mask itself.
  square.mask->GetChild(0)->SetMask(square.mask);
  EXPECT_EQ(square.AlphaInside(), 255);
  square.mask->GetChild(0)->SetMask(nullptr);
}

TEST(EffectsRendering, MasksNestedInOneAnothersContentStayBounded) {
  MaskedSquare square;
  ASSERT_NE(square.mask, nullptr);
  // A chain of 40 masks, each holding two copies of the content, both
  // masked by the next: drawn in full it would take 2^40 coverage pictures.
  std::vector<VyrSmartPtr<VyrPrtMaskElt>> chain;
  VyrPrtMaskElt* previous = square.mask;
  for (int i = 0; i < 40; ++i) {
    auto sMask = VyrPrtEltFactory::Get().Create<VyrPrtMaskElt>();
    for (int copy = 0; copy < 2; ++copy) {
      VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sContent = square.mask->GetChild(0)->Duplicate();
      sContent->SetMask(nullptr);
      sMask->AddChild(sContent.Get());
    }
    for (const auto& sChild : previous->GetChildArray()) sChild->SetMask(sMask.Get());
    chain.push_back(sMask);
    previous = sMask.Get();
  }
  EXPECT_EQ(square.AlphaInside(), 255);
}

}  // namespace
