#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "VyrPreviewCompare.h"
#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

namespace {

// The conformance pictures are 480 by 360; every one carries a frame and a
// revision text from row 300 down, which is left out of the comparison.
constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 360;
constexpr int kComparedRows = 300;
// The frame is a one-unit stroke along the edges; its anti-aliasing differs
// from the references' by about 1.5 % of the picture, so it is left out.
constexpr int kFrameBorder = 3;
// Unlisted files below this share are printed as candidates for the list.
constexpr double kCandidatePercent = 2.0;

struct Expectation {
  const char* file;
  double maxPercent;  ///< the largest share of differing pixels allowed, in percent
};

// Files that match their reference picture. The list only grows: paste the
// lines the test prints for files that have come to match.
constexpr Expectation kMatchingFiles[] = {
    {"animate-elem-64-t.svg", 2.5},
    {"color-prop-02-f.svg", 0.1},
    {"color-prop-03-t.svg", 1.1},
    {"color-prop-05-t.svg", 0.1},
    {"coords-coord-01-t.svg", 0.1},
    {"coords-coord-02-t.svg", 0.1},
    {"coords-trans-01-b.svg", 1.6},
    {"coords-trans-02-t.svg", 2.5},
    {"coords-trans-03-t.svg", 2.2},
    {"coords-trans-04-t.svg", 1.0},
    {"coords-trans-05-t.svg", 1.5},
    {"coords-trans-06-t.svg", 1.7},
    {"coords-trans-07-t.svg", 1.7},
    {"coords-trans-08-t.svg", 1.1},
    {"coords-trans-10-f.svg", 2.1},
    {"coords-trans-12-f.svg", 1.9},
    {"coords-trans-13-f.svg", 2.4},
    {"coords-trans-14-f.svg", 1.5},
    {"coords-transformattr-01-f.svg", 1.7},
    {"coords-transformattr-02-f.svg", 0.5},
    {"coords-transformattr-03-f.svg", 1.0},
    {"coords-transformattr-04-f.svg", 1.0},
    {"coords-transformattr-05-f.svg", 1.1},
    {"filters-gauss-03-f.svg", 0.3},
    {"filters-light-02-f.svg", 1.3},
    {"fonts-desc-01-t.svg", 2.2},
    {"fonts-desc-02-t.svg", 2.1},
    {"fonts-glyph-04-t.svg", 1.9},
    {"interact-pevents-10-f.svg", 0.7},
    {"interact-pointer-04-f.svg", 1.4},
    {"linking-a-04-t.svg", 2.5},
    {"linking-a-08-t.svg", 1.5},
    {"linking-a-10-f.svg", 1.0},
    // Its title's unhinted glyph edges fall a little differently from the
    // reference's.
    {"masking-filter-01-f.svg", 1.5},
    {"masking-intro-01-f.svg", 2.3},
    {"masking-mask-02-f.svg", 0.1},
    {"masking-path-05-f.svg", 1.8},
    {"masking-path-08-b.svg", 2.5},
    {"masking-path-10-b.svg", 2.5},
    {"masking-path-11-b.svg", 1.6},
    {"masking-path-12-f.svg", 2.3},
    {"masking-path-13-f.svg", 0.1},
    {"masking-path-14-f.svg", 0.1},
    {"metadata-example-01-t.svg", 0.4},
    {"painting-control-01-f.svg", 0.1},
    {"painting-control-02-f.svg", 1.7},
    {"painting-control-03-f.svg", 0.8},
    {"painting-control-04-f.svg", 0.8},
    {"painting-marker-01-f.svg", 2.1},
    {"painting-marker-06-f.svg", 2.1},
    {"painting-marker-07-f.svg", 0.1},
    {"painting-marker-properties-01-f.svg", 1.4},
    {"painting-stroke-05-t.svg", 1.2},
    {"painting-stroke-09-t.svg", 1.4},
    {"paths-data-05-t.svg", 2.2},
    {"paths-data-06-t.svg", 2.4},
    {"paths-data-07-t.svg", 1.9},
    {"paths-data-12-t.svg", 1.3},
    {"paths-data-13-t.svg", 0.7},
    {"paths-data-14-t.svg", 2.1},
    {"paths-data-15-t.svg", 1.1},
    {"paths-data-16-t.svg", 2.4},
    {"paths-data-17-f.svg", 0.8},
    {"paths-data-18-f.svg", 0.1},
    {"paths-data-20-f.svg", 1.3},
    {"pservers-grad-04-b.svg", 2.2},
    {"pservers-grad-09-b.svg", 1.2},
    {"pservers-grad-10-b.svg", 2.3},
    {"pservers-grad-15-b.svg", 0.1},
    {"pservers-grad-16-b.svg", 1.9},
    {"pservers-grad-21-b.svg", 2.5},
    {"pservers-grad-22-b.svg", 0.1},
    {"pservers-grad-23-f.svg", 1.4},
    {"pservers-grad-24-f.svg", 2.2},
    {"pservers-pattern-04-f.svg", 0.1},
    {"pservers-pattern-05-f.svg", 2.5},
    {"pservers-pattern-06-f.svg", 1.4},
    {"pservers-pattern-07-f.svg", 1.4},
    {"pservers-pattern-08-f.svg", 1.4},
    {"render-elems-01-t.svg", 1.0},
    {"render-elems-02-t.svg", 2.4},
    // Text is drawn now: the line the reference leaves out (its script
    // would hide it) differs, and glyph edges differ a little.
    {"script-specify-01-f.svg", 3.2},
    {"shapes-circle-01-t.svg", 2.0},
    {"shapes-circle-02-t.svg", 1.1},
    {"shapes-ellipse-01-t.svg", 2.5},
    {"shapes-ellipse-02-t.svg", 1.1},
    {"shapes-grammar-01-f.svg", 2.2},
    {"shapes-intro-02-f.svg", 1.6},
    {"shapes-line-02-f.svg", 0.9},
    {"shapes-polygon-03-t.svg", 0.5},
    {"shapes-rect-01-t.svg", 2.2},
    {"shapes-rect-02-t.svg", 1.5},
    {"shapes-rect-04-f.svg", 1.1},
    {"shapes-rect-05-f.svg", 1.3},
    {"shapes-rect-06-f.svg", 0.3},
    {"shapes-rect-07-f.svg", 0.2},
    {"struct-cond-01-t.svg", 0.1},
    {"struct-cond-02-t.svg", 2.2},
    {"struct-defs-01-t.svg", 0.1},
    {"struct-dom-01-b.svg", 2.4},
    {"struct-dom-16-f.svg", 1.4},
    {"struct-dom-17-f.svg", 1.4},
    {"struct-dom-18-f.svg", 1.7},
    {"struct-group-01-t.svg", 0.1},
    {"struct-group-02-b.svg", 0.1},
    {"struct-image-01-t.svg", 0.1},
    // Its picture is a little wider than its box: fitted as
    // "preserveAspectRatio" asks, it leaves a strip of a third of a unit
    // whose edge is smoothed differently from the reference's.
    {"struct-image-02-b.svg", 0.2},
    {"struct-image-03-t.svg", 2.5},
    {"struct-image-04-t.svg", 0.1},
    {"struct-image-06-t.svg", 1.3},
    {"struct-image-08-t.svg", 0.1},
    {"struct-image-09-t.svg", 0.1},
    {"struct-image-10-t.svg", 0.1},
    {"struct-svg-02-f.svg", 1.5},
    {"struct-symbol-01-b.svg", 0.1},
    {"struct-svg-03-f.svg", 1.4},
    {"struct-use-03-t.svg", 2.1},
    {"struct-use-10-f.svg", 2.1},
    {"struct-use-11-f.svg", 0.2},
    {"struct-use-12-f.svg", 0.1},
    {"struct-use-14-f.svg", 1.4},
    {"struct-use-15-f.svg", 1.3},
    {"styling-class-01-f.svg", 1.2},
    {"styling-css-01-b.svg", 1.0},
    {"styling-css-02-b.svg", 0.8},
    {"styling-css-03-b.svg", 2.5},
    {"styling-css-08-f.svg", 0.2},
    {"styling-pres-01-t.svg", 1.4},
    // Its Arabic and Hebrew runs are drawn since text joined the model, with
    // the glyphs the installed fonts have.
    {"text-bidi-01-t.svg", 2.8},
    // text-dom-01-f.svg left the list once text came to be drawn: its
    // reference shows what a script leaves of the text, and scripts do not run.
    {"text-text-06-t.svg", 1.8},
    {"text-tref-03-b.svg", 2.4},
};

std::string ReadAll(const std::filesystem::path& iPath) {
  std::ifstream file(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The rendering of one file at the size of the reference pictures, on
// white; false when it gives no picture of that size.
bool RenderAtReferenceSize(const std::filesystem::path& iSvg, VyrPreviewPixels& oPixels) {
  VyrTestOptions options;
  options.currentPath = iSvg.string();
  // The reference pictures show the English choices of switches.
  options.language = "en";
  const VyrTestResult result = VyrInterpretBytes(ReadAll(iSvg), options);
  const VyrPrtImageElt* root = result.Root();
  if (!root || !(root->GetSize().x > 0.0)) return false;
  VyrPreviewOptions preview;
  preview.scale = kPictureWidth / root->GetSize().x;
  preview.hasBackground = true;
  VyrPreviewReport report;
  return VyrRenderPreviewPixels(*root, preview, oPixels, report) && oPixels.width == kPictureWidth &&
         oPixels.height == kPictureHeight;
}

// The share of differing pixels in the compared rows, in percent; 100 when
// the file gives no picture of the reference's size.
double DifferingPercent(const std::filesystem::path& iSvg, const std::filesystem::path& iPng) {
  VyrPreviewPixels rendered, reference;
  if (!RenderAtReferenceSize(iSvg, rendered) || !VyrReadPngOnWhite(iPng.string(), reference)) return 100.0;
  VyrCompareOptions options;
  options.rows = kComparedRows;
  options.border = kFrameBorder;
  VyrPixelDifference difference;
  if (!VyrComparePixels(rendered, reference, options, difference)) return 100.0;
  return difference.Percent();
}

// The allowance printed for a file: its share with a small margin, rounded
// up to a tenth.
double Allowance(double iPercent) { return std::ceil((iPercent * 1.2 + 0.1) * 10.0) / 10.0; }

// A number with one decimal, written without the locale.
std::string Tenths(double iValue) {
  const long tenths = std::lround(iValue * 10.0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

TEST(ReferenceImages, ListedFilesMatchTheirReferencePictures) {
  const std::string corpus = VyrCorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no shared corpus beside the project";
  const std::filesystem::path suite = std::filesystem::path(corpus) / "w3c-svg11";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(suite / "svg"))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 500u);

  std::map<std::string, double> listed;
  for (const Expectation& expectation : kMatchingFiles) listed[expectation.file] = expectation.maxPercent;
  std::string candidates;
  int seen = 0;
  for (const std::filesystem::path& svg : files) {
    const std::string name = svg.filename().string();
    const std::filesystem::path png = suite / "png" / svg.filename().replace_extension(".png");
    const double percent = DifferingPercent(svg, png);
    if (const auto it = listed.find(name); it != listed.end()) {
      ++seen;
      EXPECT_LE(percent, it->second) << name << " differs from its reference picture";
    } else if (percent < kCandidatePercent) {
      candidates += "    {\"" + name + "\", " + Tenths(Allowance(percent)) + "},\n";
    }
  }
  EXPECT_EQ(seen, static_cast<int>(listed.size())) << "a listed file is not in the corpus";
  if (!candidates.empty()) std::printf("Files that now match but are not listed:\n%s", candidates.c_str());
}

}  // namespace
