#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

namespace {

std::string ReadAll(const std::string& iPath) {
  std::ifstream file(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Counts matches that do not overlap, since the search resumes behind each match. iWhat must not
// be empty: the step would be zero and the loop would not end.
std::size_t CountOf(const std::string& iText, const std::string& iWhat) {
  std::size_t count = 0;
  for (std::size_t at = iText.find(iWhat); at != std::string::npos; at = iText.find(iWhat, at + iWhat.size())) ++count;
  return count;
}

// The four numbers of the "/Rect [ ... ]" after the first occurrence of iAfter.
std::vector<double> RectAfter(const std::string& iPdf, const std::string& iAfter) {
  // The search runs backwards from iAfter, so it takes the nearest rectangle that starts before
  // that text. The 7 is the length of "/Rect [".
  std::size_t at = iPdf.rfind("/Rect [", iPdf.find(iAfter));
  if (at == std::string::npos) return {};
  std::istringstream numbers(iPdf.substr(at + 7, iPdf.find(']', at) - at - 7));
  std::vector<double> rect;
  for (double value; numbers >> value;) rect.push_back(value);
  return rect;
}

std::string RenderPdf(const std::string& iBody) {
  VyrTestOptions options;
  VyrTestResult result = VyrInterpretSnippet(
      R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)svg" + iBody + "</svg>",
      options);
  EXPECT_EQ(result.result, 0);
  const std::string path = VyrTempPath("links.pdf");
  VyrPreviewReport report;
  // One point per unit, so that the boxes read as the document's numbers.
  VyrPreviewOptions pointPerUnit;
  pointPerUnit.scale = 1.0 / kVyrPreviewPointsPerUnit;
  EXPECT_EQ(VyrWritePreviewPdf(*result.model, path, pointPerUnit, report), 0);
  const std::string pdf = ReadAll(path);
  std::remove(path.c_str());
  return pdf;
}

TEST(LinkRendering, PdfHoldsAnAnnotationPerLinkOverItsBox) {
  const std::string pdf = RenderPdf(
      R"svg(<a xlink:href="http://example.org/it's"><rect x="10" y="20" width="30" height="40"/>)svg"
      R"svg(<a xlink:href="#part3"><circle cx="80" cy="80" r="5"/></a></a>)svg"
      R"svg(<a xlink:href=""><rect width="5" height="5"/></a>)svg"
      R"svg(<g transform="translate(50 0)"><rect id="part3" x="0" y="0" width="10" height="10"/></g>)svg");
  // Two links with a target; the empty one has nothing to go to.
  EXPECT_EQ(CountOf(pdf, "/Type /Annot"), 2u);
  EXPECT_NE(pdf.find("/URI (http://example.org/it's)"), std::string::npos);
  EXPECT_NE(pdf.find("/Dest (part3)"), std::string::npos);
  // The outer link covers both of its shapes: x 10 to 85, y 20 to 85 on a
  // 100-high page whose PDF y axis points up.
  const std::vector<double> outer = RectAfter(pdf, "/URI (http");
  ASSERT_EQ(outer.size(), 4u);
  EXPECT_DOUBLE_EQ(outer[0], 10);
  // Turning the axis swaps the edges: the lower one is 100 - 85 = 15 and the upper one 100 - 20 =
  // 80.
  EXPECT_DOUBLE_EQ(outer[1], 15);
  EXPECT_DOUBLE_EQ(outer[2], 85);
  EXPECT_DOUBLE_EQ(outer[3], 80);
  const std::vector<double> inner = RectAfter(pdf, "/Dest (part3)");
  ASSERT_EQ(inner.size(), 4u);
  // The circle spans 80 - 5 = 75 to 85 both ways, so its top edge lies at 100 - 75 = 25 in the
  // PDF.
  EXPECT_DOUBLE_EQ(inner[0], 75);
  EXPECT_DOUBLE_EQ(inner[3], 25);
  // The destination is the named element's top left.
  EXPECT_NE(pdf.find("(part3) [") , std::string::npos);
  // translate(50 0) moves the corner to x 50, and y 0 becomes 100.
  EXPECT_NE(pdf.find("/XYZ 50 100"), std::string::npos);
}

TEST(LinkRendering, ImagesIgnoreLinks) {
  VyrTestResult result = VyrInterpretSnippet(
      R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10">)svg"
      R"svg(<a xlink:href="x.svg"><rect width="10" height="10" fill="#ff0000"/></a></svg>)svg");
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  ASSERT_TRUE(VyrRenderPreviewPixels(*result.Root(), VyrPreviewOptions(), pixels, report));
  EXPECT_EQ(pixels.At(5, 5), (VyrPreviewPixels::Pixel{255, 0, 0, 255}));
}

}  // namespace
