#include <gtest/gtest.h>

#include <string>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"
#include "font/VyrFont.h"

// Pixel probes of text, drawn with the installed fonts.

namespace {

// The box holding every pixel with ink, and the count of such pixels.
struct Ink {
  // The start values lie outside any picture, so the first inked pixel sets all four sides. With
  // nothing drawn, right stays at -1 and an upper bound on it passes, which is why such bounds
  // come with a lower one.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int count = 0;
};

Ink InkOf(const std::string& iSvg, bool iClockwise) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  VyrTestResult result = VyrInterpretSnippet(iSvg, options);
  Ink ink;
  // The ASSERT macros return without a value and cannot be used in a function that returns an Ink,
  // so the failure is added by hand.
  if (!result.Root()) {
    ADD_FAILURE() << "no root";
    return ink;
  }
  VyrPreviewOptions preview;
  // The preview must be told which way the model's y axis runs, so it follows the same flag as the
  // model's turn.
  preview.yUp = iClockwise;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  EXPECT_TRUE(VyrRenderPreviewPixels(*result.Root(), preview, pixels, report));
  // This holds for the unusable texts of the last test too: they draw nothing without being
  // counted as skipped.
  EXPECT_EQ(report.SkippedElementCount(), 0);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if (pixels.At(x, y).alpha > 0) {
        ++ink.count;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

class TextRendering : public testing::Test {
protected:
  void SetUp() override {
    if (VyrFont::sGetFontCount() == 0) GTEST_SKIP() << "fontconfig lists no font";
  }
};

std::string Page(const std::string& iText) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100">)" + iText + "</svg>";
}

// The baseline is at y 60: capitals of a 30-unit font stand about 22 units
// above it, and "Hello" is about 70 units wide.
TEST_F(TextRendering, ALineOfTextPutsInkInsideItsBoxOnly) {
  for (bool clockwise : {true, false}) {
    Ink ink = InkOf(Page(R"(<text x="100" y="60" font-family="sans-serif" font-size="30">Hello</text>)"), clockwise);
    // Stops here when there is hardly any ink, as the bounds below would then mean little.
    ASSERT_GT(ink.count, 200) << clockwise;
    EXPECT_GE(ink.left, 100) << clockwise;
    EXPECT_LE(ink.left, 106) << clockwise;
    EXPECT_GE(ink.right, 150) << clockwise;
    EXPECT_LE(ink.right, 190) << clockwise;
    EXPECT_GE(ink.top, 30) << clockwise;
    EXPECT_LE(ink.top, 42) << clockwise;
    EXPECT_GE(ink.bottom, 57) << clockwise;
    EXPECT_LE(ink.bottom, 62) << clockwise;
  }
}

TEST_F(TextRendering, TheAnchorPutsTheEndOfTheStringAtItsPosition) {
  Ink start = InkOf(Page(R"(<text x="150" y="60" font-size="30">Hello</text>)"), true);
  Ink end = InkOf(Page(R"(<text x="150" y="60" font-size="30" text-anchor="end">Hello</text>)"), true);
  Ink middle = InkOf(Page(R"(<text x="150" y="60" font-size="30" text-anchor="middle">Hello</text>)"), true);
  EXPECT_GE(start.left, 150);
  EXPECT_LE(end.right, 150);
  EXPECT_GE(end.right, 144);
  EXPECT_LT(middle.left, 150);
  EXPECT_GT(middle.right, 150);
  // A box centred on 150 has sides that add up to 300, for example 115 and 185.
  EXPECT_NEAR(middle.left + middle.right, 300, 6);
}

TEST_F(TextRendering, RunsFollowOneAnotherAndSpansMayMove) {
  Ink one = InkOf(Page(R"(<text x="10" y="60" font-size="30">Hello</text>)"), true);
  Ink runs = InkOf(Page(R"(<text x="10" y="60" font-size="30">Hel<tspan fill="red">lo</tspan></text>)"), true);
  // Had the second run started at x 10 again, the right side would fall well short of the whole
  // word's.
  EXPECT_NEAR(runs.right, one.right, 2);
  // Without the move the word would end near 80, so 220 is reached only if the span starts at 200.
  Ink moved = InkOf(Page(R"(<text x="10" y="60" font-size="30">He<tspan x="200" y="60">llo</tspan></text>)"), true);
  EXPECT_GE(moved.right, 220);
}

// The multi-line idiom: a span with only "x" keeps the line's y and "dy"
// moves down from it.
TEST_F(TextRendering, ASpanWithOnlyXStartsTheNextLineBelow) {
  for (bool clockwise : {true, false}) {
    Ink ink = InkOf(Page(R"(<text x="10" y="30" font-size="20">Top<tspan x="10" dy="40">Low</tspan></text>)"),
                    clockwise);
    EXPECT_GE(ink.top, 12) << clockwise;
    EXPECT_LE(ink.top, 20) << clockwise;
    EXPECT_GE(ink.bottom, 66) << clockwise;
    EXPECT_LE(ink.bottom, 72) << clockwise;
    EXPECT_LE(ink.right, 60) << clockwise;
  }
}

TEST_F(TextRendering, EachCharacterStandsWhereItsListValuesPutIt) {
  for (bool clockwise : {true, false}) {
    Ink ink = InkOf(Page(R"(<text x="10 200" y="60 30" font-size="30">AB</text>)"), clockwise);
    EXPECT_LE(ink.left, 12) << clockwise;
    EXPECT_GE(ink.right, 210) << clockwise;
    EXPECT_LE(ink.right, 225) << clockwise;
    EXPECT_LE(ink.top, 10) << clockwise;  // the B stands 30 units higher
  }
}

TEST_F(TextRendering, TheAnchorPlacesTheWholeChunkOfRunsAndSpacingWidensIt) {
  Ink whole = InkOf(Page(R"(<text x="150" y="60" font-size="30" text-anchor="middle">Hello</text>)"), true);
  Ink pieces = InkOf(
      Page(R"(<text x="150" y="60" font-size="30" text-anchor="middle">He<tspan fill="red">ll</tspan>o</text>)"), true);
  // Centring each run by itself would stack the three around 150 and narrow the box.
  EXPECT_NEAR(pieces.left, whole.left, 2);
  EXPECT_NEAR(pieces.right, whole.right, 2);
  Ink spaced = InkOf(Page(R"(<text x="10" y="60" font-size="30" letter-spacing="10">Hello</text>)"), true);
  Ink plain = InkOf(Page(R"(<text x="10" y="60" font-size="30">Hello</text>)"), true);
  EXPECT_NEAR(spaced.right - plain.right, 40, 3);  // four gaps between five letters
}

TEST_F(TextRendering, BoldTextIsDrawnWithTheBoldFaceOfItsFamily) {
  Ink normal = InkOf(Page(R"(<text x="10" y="60" font-family="sans-serif" font-size="30">Hello</text>)"), true);
  Ink bold = InkOf(
      Page(R"(<text x="10" y="60" font-family="sans-serif" font-size="30" font-weight="bold">Hello</text>)"), true);
  // Integer arithmetic for a tenth more ink: with 500 normal pixels, bold needs more than 550.
  EXPECT_GT(bold.count, normal.count * 11 / 10);
}

TEST_F(TextRendering, TheClippingBoxCutsTheTextAndItsRuns) {
  for (bool clockwise : {true, false}) {
    Ink ink = InkOf(Page(R"(<text x="10" y="60" font-size="30" viewBox="0 40 40 30">He<tspan>llo</tspan></text>)"),
                    clockwise);
    EXPECT_GT(ink.count, 50) << clockwise;
    EXPECT_LE(ink.right, 40) << clockwise;
    EXPECT_GE(ink.top, 40) << clockwise;
  }
}

// "tb" runs down the page, its Latin letters turned a quarter.
TEST_F(TextRendering, VerticalTextRunsDownTheLine) {
  for (bool clockwise : {true, false}) {
    Ink ink = InkOf(Page(R"(<text x="100" y="5" font-size="20" writing-mode="tb">Hello</text>)"), clockwise);
    ASSERT_GT(ink.count, 50) << clockwise;
    EXPECT_GE(ink.top, 4) << clockwise;
    EXPECT_GE(ink.bottom, 45) << clockwise;
    EXPECT_GE(ink.left, 88) << clockwise;
    EXPECT_LE(ink.right, 112) << clockwise;
  }
}

// Characters the text's face lacks come from the face fontconfig finds
// for them: Hebrew in a Latin-only family draws as it does in a face that
// has it.
TEST_F(TextRendering, MissingGlyphsComeFromAFallbackFace) {
  if (!VyrFont::sGetFont("Liberation Sans", VyrFont::kAnySize, false) ||
      !VyrFont::sGetFont("DejaVu Sans", VyrFont::kAnySize, false))
    GTEST_SKIP() << "not the fonts install-deps.sh installs";
  const std::string hebrew = "\xd7\x90\xd7\x91\xd7\x92";
  Ink fallback = InkOf(Page(R"(<text x="10" y="60" font-size="40" font-family="Liberation Sans">)" + hebrew + "</text>"),
                       true);
  Ink own = InkOf(Page(R"(<text x="10" y="60" font-size="40" font-family="DejaVu Sans">)" + hebrew + "</text>"), true);
  EXPECT_NEAR(fallback.right, own.right, 2);
  EXPECT_NEAR(fallback.count, own.count, own.count / 50 + 5);
}

// Values no font can be drawn with leave the text out, not the rest.
TEST_F(TextRendering, UnusableSizesAndPlacesDrawNothingAndSpoilNothing) {
  // The last entry is an ordinary literal because a raw string would not turn \xff\xfe into bytes;
  // these two never occur in valid UTF-8.
  const char* texts[] = {
      R"(<text x="10" y="60" font-size="1e300">Huge</text>)",
      R"(<text x="10" y="60" font-size="-5">Negative</text>)",
      R"(<text x="1e308" y="1e308" font-size="30">Far</text>)",
      R"(<text x="10" y="60" font-size="30" rotate="1e300">Turned</text>)",
      "<text x=\"10\" y=\"60\" font-size=\"30\">Bad \xff\xfe bytes</text>",
  };
  for (const char* text : texts) {
    Ink ink = InkOf(Page(std::string(text) + R"(<rect x="290" y="90" width="10" height="10"/>)"), true);
    // The rectangle fills the bottom right corner of the 300 by 100 page, so reaching 299 and 99
    // shows that it was still drawn after the text.
    EXPECT_GE(ink.right, 299) << text;
    EXPECT_GE(ink.bottom, 99) << text;
  }
}

}  // namespace

namespace {

// The first column with ink in the middle row of the root drawn at iScale.
int FirstInkedColumn(const VyrPrtImageElt& iRoot, double iScale) {
  VyrPreviewOptions preview;
  preview.yUp = false;
  preview.scale = iScale;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  EXPECT_TRUE(VyrRenderPreviewPixels(iRoot, preview, pixels, report)) << iScale;
  for (int x = 0; x < pixels.width; ++x)
    if (pixels.At(x, pixels.height / 2).alpha > 128) return x;
  return -1;
}

// Text far larger on the device than cairo is asked for (65,536 pixels and
// more would leak in its caches) is drawn from a smaller font whose outline
// is scaled: the left edge of an "H" 100,000 pixels tall stands where ten
// times the edge of the same "H" 10,000 pixels tall does.
TEST_F(TextRendering, TextPastTheDeviceFontBoundIsDrawnScaled) {
  VyrTestOptions options;
  options.clockwise = false;
  const VyrTestResult result = VyrInterpretSnippet(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="3" height="1">)"
      R"(<text x="-81" y="500" font-family="sans-serif" font-size="1000">H</text></svg>)",
      options);
  ASSERT_TRUE(result.Root());
  const int large = FirstInkedColumn(*result.Root(), 100.0);
  const int small = FirstInkedColumn(*result.Root(), 10.0);
  ASSERT_GT(large, 0);
  ASSERT_GT(small, 0);
  EXPECT_NEAR(large, 10 * small, 10);
}

}  // namespace
