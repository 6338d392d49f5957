/*
 * Checks what the root svg element of a document becomes: the image's origin, size, units, matrix
 * and colour table, and the text and viewport state left in the parser context. Tests that need
 * only the finished image go through VyrInterpretSnippet. Those that look at the return value or
 * the context build the DOM with BuildParser and call SVGParseDocumentRoot on a context and model
 * of their own.
 */
#include <gtest/gtest.h>

#include "VyrTestSupport.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "system/VyrDesktop.h"

namespace {

struct RootCase {
  const char* name;
  const char* svg;
  bool clockwise;
  bool keepOrigin;
  // The turned axis negates y, so 20 becomes -20. Keeping the origin takes the height off as well:
  // -20 - 400 gives -420, and a root with only a height of 50 gets -50.
  VyrMathPoint2D origin;
  VyrMathVector2D size;
  double scale = 1.0;  ///< the root matrix's uniform scale
};

TEST(DocumentRoot, SizeAndOriginUnderEachFlag) {
  const char* viewBox = R"(<svg width="100" height="50" viewBox="10 20 300 400"/>)";
  // An inch is 90 units, and 72pt is the same length. In the physical units row the ratios are 180
  // / 90 = 2 and 90 / 90 = 1, so the fit takes 1; with the width alone only 200 / 50 = 4 counts.
  const RootCase cases[] = {
      // The size is the viewBox's; the matrix scales it into the width and
      // height with a meet fit (the smaller ratio, 50 / 400).
      {"viewBox, turned axis", viewBox, true, false, {10, -20}, {300, 400}, 0.125},
      {"viewBox, kept origin", viewBox, true, true, {10, -420}, {300, 400}, 0.125},
      {"viewBox, plain axis", viewBox, false, false, {10, 20}, {300, 400}, 0.125},
      {"viewBox in physical units", R"(<svg width="2in" height="90" viewBox="0 0 90 90"/>)", true, false, {0, 0},
       {90, 90}, 1.0},
      {"viewBox, the width alone", R"(<svg width="200" viewBox="0 0 50 10"/>)", true, false, {0, 0}, {50, 10}, 4.0},
      {"viewBox, no size", R"(<svg viewBox="0 0 50 10"/>)", true, false, {0, 0}, {50, 10}, 1.0},
      {"viewBox, percentages", R"(<svg width="50%" height="100%" viewBox="0 0 50 10"/>)", true, false, {0, 0},
       {50, 10}, 1.0},
      {"size only", R"(<svg width="100" height="50"/>)", true, false, {0, 0}, {100, 50}},
      {"size only, kept origin", R"(<svg width="100" height="50"/>)", true, true, {0, -50}, {100, 50}},
      {"units", R"(<svg width="1in" height="72pt"/>)", true, false, {0, 0}, {90, 90}},
      {"nothing: desktop size", "<svg/>", true, false, {0, 0}, {1200, 800}},
      {"empty viewBox is ignored", R"(<svg width="7" height="8" viewBox=""/>)", true, false, {0, 0}, {7, 8}},
      {"px suffix", R"(<svg width="100px" height=" 40 "/>)", true, false, {0, 0}, {100, 40}},
      // Percentages are of the viewport's own axis (the desktop's 1200 x
      // 800), not of its diagonal, and the height's base is not the new width.
      {"percentages", R"(<svg width="100%" height="100%"/>)", true, false, {0, 0}, {1200, 800}},
      {"half percentages", R"(<svg width="50%" height="25%"/>)", true, false, {0, 0}, {600, 200}},
      {"unreadable percentage", R"(<svg width="x%" height="5in%"/>)", true, false, {0, 0}, {1200, 800}},
  };
  for (const auto& c : cases) {
    VyrTestOptions options;
    options.clockwise = c.clockwise;
    options.keepImageOrigin = c.keepOrigin;
    VyrTestResult result = VyrInterpretSnippet(c.svg, options);
    ASSERT_EQ(result.RootCount(), 1) << c.name;
    VyrPrtImageElt* root = result.Root();
    EXPECT_EQ(root->GetOrigin(), c.origin) << c.name;
    EXPECT_EQ(root->GetSize(), c.size) << c.name;
    EXPECT_EQ(root->GetUnits(), 1) << c.name;
    EXPECT_EQ(root->GetMatrix(), VyrMath2x2Matrix::Scale(c.scale)) << c.name;
  }
}

TEST(DocumentRoot, ColourTableStartsWithBlack) {
  VyrTestResult result = VyrInterpretSnippet("<svg/>");
  VyrPrtColourTable* table = result.Root()->GetColorTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCount(), 1u);
  // The channels start at 1 so that a call that writes nothing gives a sum of 3, not 0.
  unsigned char r = 1, g = 1, b = 1;
  EXPECT_TRUE(table->GetColour(0, r, g, b));
  EXPECT_EQ(r + g + b, 0);
}

TEST(DocumentRoot, DesktopRectangleGivesTheDefaultViewport) {
  VyrRect saved = VyrGetDesktopWindowRect();
  VyrSetDesktopWindowRect({0, 0, 640, 480});
  VyrTestResult result = VyrInterpretSnippet("<svg/>");
  // The rectangle is global state, so it goes back as soon as the snippet is interpreted; the
  // table above counts on 1200 x 800.
  VyrSetDesktopWindowRect(saved);
  EXPECT_EQ(result.Root()->GetSize(), VyrMathVector2D(640, 480));
}

TEST(DocumentRoot, ZeroSizeTakesTheContentBox) {
  // With nothing to measure the box computation fails and the root says so.
  SVGParserContext context;
  VyrIDOMElement_var svg;
  ASSERT_GE(MMParsingTools::BuildParser(R"(<svg width="0" height="0"/>)", "SVG", svg), 0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  EXPECT_EQ(SVGParseDocumentRoot(context, svg, model.Get()), -1);
  // The failure comes after the image has joined the model, so element 0 exists and still has the
  // size as read.
  EXPECT_EQ(model->GetImageElt(0)->GetSize(), VyrMathVector2D(0, 0));
}

TEST(DocumentRoot, MissingInputsAreReported) {
  SVGParserContext context;
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrCheckCapture capture;
  EXPECT_EQ(SVGParseDocumentRoot(context, VyrIDOMElement_var{}, model.Get()), -1);
  EXPECT_TRUE(capture.Has("ispXMLElement"));
  VyrIDOMElement_var svg;
  MMParsingTools::BuildParser("<svg/>", "SVG", svg);
  // The element is valid here, which leaves the null model as the only bad input. The capture
  // spans both calls, and the differing check texts tell them apart.
  EXPECT_EQ(SVGParseDocumentRoot(context, svg, nullptr), -1);
  EXPECT_TRUE(capture.Has("iprModel"));
}

TEST(DocumentRoot, TextVersionAndTextHeight) {
  struct Case {
    const char* svg;
    // -2 in this column stands for a refused attribute, where the default version is expected.
    int version;
  } cases[] = {
      {R"(<svg qvx:text-version="3" xmlns:qvx="urn:x"/>)", 3},
      {R"(<svg qvx:text-version="-1" xmlns:qvx="urn:x"/>)", -2},
      {R"(<svg qvx:text-version="abc" xmlns:qvx="urn:x"/>)", -2},
  };
  for (const auto& c : cases) {
    SVGParserContext context;
    // -2 plays the part of state left by an earlier document; it would show up below if the parse
    // did not reset the text attributes.
    context.currentText.SetFontVersion(-2);
    VyrIDOMElement_var svg;
    ASSERT_GE(MMParsingTools::BuildParser(c.svg, "SVG", svg), 0);
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    SVGParseDocumentRoot(context, svg, model.Get());
    // The per-document reset puts the default bundle back before the read.
    int expected = c.version == -2 ? VyrPrtTextAttributes().GetFontVersion() : c.version;
    EXPECT_EQ(context.currentText.GetFontVersion(), expected) << c.svg;
    EXPECT_EQ(context.currentText.GetHeight(), 15.0);
  }
}

TEST(DocumentRoot, KeptOriginLeavesAZeroViewportHeight) {
  SVGParserContext context;
  // The flag has to be set before the parse. Of the viewBox's 30 x 40 only the width then reaches
  // the viewport.
  context.keepImageOrigin = true;
  VyrIDOMElement_var svg;
  ASSERT_GE(MMParsingTools::BuildParser(R"(<svg viewBox="0 0 30 40"/>)", "SVG", svg), 0);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  SVGParseDocumentRoot(context, svg, model.Get());
  EXPECT_EQ(context.viewportWidth, 30.0);
  EXPECT_EQ(context.viewportHeight, 0.0);
}

}  // namespace
