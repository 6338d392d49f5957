/*
 * Bitmap images embedded as base64 PNG data are drawn through Draw, which interprets and renders a
 * document in a given axis mode, and single pixels are then checked for position, fit, cropping
 * and opacity. Most tests loop over both modes with the same document coordinates, so the picture
 * must stay upright in each. The last test instead interprets conformance files from a shared
 * corpus, when there is one, and looks for loaded pictures in their JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../module/images_fixture.h"
#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

// Pixel probes of bitmap images: drawn at their origin and size, top row
// up, with their opacity, from models built with and without the turn.

using namespace images_fixture;

namespace {

// A 2 by 2 picture: red and green on top, blue and white below.
std::string Quadrants() {
  // Four RGBA bytes per pixel, row by row from the top left. Four different colours make a flipped
  // or mirrored picture show up in the probes.
  Rgba pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  return "data:image/png;base64," + Base64(EncodePNG(2, 2, pixels));
}

VyrPreviewPixels Draw(const std::string& iBody, bool iClockwise) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  VyrTestResult result = VyrInterpretSnippet(Document(iBody), options);
  VyrPreviewPixels pixels;
  // A gtest ASSERT can't be used in a function that returns a value, so the failure is recorded by
  // hand and the empty picture returned before the root is dereferenced.
  if (!result.Root()) {
    ADD_FAILURE() << "no root";
    return pixels;
  }
  VyrPreviewOptions preview;
  // Must match the interpreter's mode: a turned model has y pointing up, and the renderer has to
  // turn it back for the probes to keep the document's coordinates.
  preview.yUp = iClockwise;
  VyrPreviewReport report;
  EXPECT_TRUE(VyrRenderPreviewPixels(*result.Root(), preview, pixels, report));
  return pixels;
}

TEST(ImageRender, PixelsFillTheRectangleTopRowUp) {
  for (bool clockwise : {true, false}) {
    // The rectangle spans x 20 to 60 and y 10 to 70, so each source pixel covers 20 by 30 and the
    // first one's centre is at 30,25. The last two probes lie left of and below the picture.
    VyrPreviewPixels pixels = Draw(Image(Quadrants(), R"(x="20" y="10" width="40" height="60")"), clockwise);
    struct Probe {
      int x, y;
      VyrPreviewPixels::Pixel expected;
    } probes[] = {
        // Near the centres of the four pixels, where smoothing mixes in little.
        {30, 25, {255, 0, 0, 255}},    {50, 25, {0, 255, 0, 255}}, {30, 55, {0, 0, 255, 255}},
        {50, 55, {255, 255, 255, 255}}, {10, 20, {0, 0, 0, 0}},     {30, 80, {0, 0, 0, 0}},
    };
    for (const Probe& probe : probes) {
      const VyrPreviewPixels::Pixel got = pixels.At(probe.x, probe.y);
      const int channels[][2] = {{got.red, probe.expected.red},
                                 {got.green, probe.expected.green},
                                 {got.blue, probe.expected.blue},
                                 {got.alpha, probe.expected.alpha}};
      for (const auto& channel : channels)
        EXPECT_NEAR(channel[0], channel[1], 16) << probe.x << "," << probe.y << " turned " << clockwise;
    }
  }
}

// "meet" draws the picture on the fitted part of its box, "slice" fills the
// box with the part that shows and nothing outside it.
TEST(ImageRender, PreserveAspectRatioFitsOrCropsThePicture) {
  for (bool clockwise : {true, false}) {
    // The square picture fits the 40 by 20 box as 20 by 20, pushed right to x 40 to 60. Pixel
    // 30,20 is therefore inside the box but empty.
    VyrPreviewPixels meet = Draw(
        Image(Quadrants(), R"(x="20" y="10" width="40" height="20" preserveAspectRatio="xMaxYMid")"), clockwise);
    EXPECT_EQ(meet.At(30, 20).alpha, 0) << clockwise;
    EXPECT_GT(meet.At(44, 14).red, 200) << clockwise;
    EXPECT_GT(meet.At(56, 14).green, 200) << clockwise;
    EXPECT_GT(meet.At(44, 26).blue, 200) << clockwise;
    // Here the picture grows to 40 by 40 to fill the height and starts at x 20, so the box shows
    // its left half: red above blue. Uncropped, the green quarter would reach 45,20.
    VyrPreviewPixels slice = Draw(
        Image(Quadrants(), R"(x="20" y="10" width="20" height="40" preserveAspectRatio="xMinYMid slice")"),
        clockwise);
    EXPECT_GT(slice.At(24, 20).red, 200) << clockwise;
    EXPECT_LT(slice.At(24, 20).green, 60) << clockwise;
    EXPECT_GT(slice.At(24, 40).blue, 200) << clockwise;
    EXPECT_EQ(slice.At(45, 20).alpha, 0) << clockwise;
  }
}

TEST(ImageRender, OpacityOfTheElementAndOfItsPixels) {
  for (bool clockwise : {true, false}) {
    const std::string translucent =
        "data:image/png;base64," + Base64(EncodePNG(1, 1, Solid(1, 1, 0, 0, 255, 128)));
    VyrPreviewPixels pixels = Draw(Image(Quadrants(), R"(width="50" height="50" opacity="0.5")") +
                                       Image(translucent, R"(x="60" y="60" width="20" height="20")"),
                                   clockwise);
    // Half opacity gives 255 * 0.5 = 127.5, hence the tolerance. The colour stays at full 255
    // because the pixels read back are not premultiplied by alpha.
    EXPECT_NEAR(pixels.At(10, 10).alpha, 128, 2) << clockwise;
    EXPECT_EQ(pixels.At(10, 10).red, 255) << clockwise;
    EXPECT_NEAR(pixels.At(70, 70).alpha, 128, 2) << clockwise;
    EXPECT_EQ(pixels.At(70, 70).blue, 255) << clockwise;
  }
}

// All three images would cover the probed pixel if they were drawn, so one probe is enough. Draw
// also expects the rendering itself to succeed despite them.
TEST(ImageRender, ImagesWithoutPixelsOrSizeDrawNothing) {
  VyrPreviewPixels pixels = Draw(Image("missing.png", R"(width="50" height="50")") +
                                     Image(Quadrants(), R"(width="0" height="50")") +
                                     Image(Quadrants(), R"(width="-5" height="50")"),
                                 false);
  EXPECT_EQ(pixels.At(10, 10), (VyrPreviewPixels::Pixel{0, 0, 0, 0}));
}

// The conformance files of images interpret cleanly, and those whose
// pictures are PNG files beside them (named relative to the document) load.
TEST(ImageCorpus, ConformanceFilesInterpretAndLoadTheirPictures) {
  const std::string corpus = VyrCorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no shared corpus beside the project";
  const std::filesystem::path folder = std::filesystem::path(corpus) / "w3c-svg11" / "svg";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the start, so this keeps names with
    // the prefix.
    if (name.rfind("struct-image-", 0) != 0) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    VyrTestOptions options;
    // Relative picture names are resolved against this path; the interpreter is handed only the
    // document's bytes.
    options.currentPath = entry.path().string();
    VyrTestResult result = VyrInterpretBytes(text.str(), options);
    EXPECT_EQ(result.result, 0) << name;
    if (name == "struct-image-01-t.svg" || name == "struct-image-04-t.svg") {
      EXPECT_NE(VyrRootsJson(result).find("\"pixelImage\":{"), std::string::npos) << name;
    }
  }
  // Guards against a loop that passes because it found nothing; adding or removing a matching
  // corpus file means changing this number.
  EXPECT_EQ(files, 19);
}

}  // namespace
