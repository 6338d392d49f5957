/*
 * Checks the comparison of PNG pictures at two levels: the comparison functions called directly,
 * then the compare command run through the shell. Both start from small pictures of one colour in
 * which single pixels are changed, so the expected counts and shares can be worked out by hand.
 * Some tests send the pictures through PNG files, which brings in the blending on white, while the
 * row limit test compares them straight from memory. The command tests judge a run by its exit
 * status and by what it leaves on standard output and standard error.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "VyrPreviewCompare.h"
#include "VyrTestSupport.h"

namespace {

using Pixel = VyrPreviewPixels::Pixel;

// A picture of one colour, iWidth by iHeight.
VyrPreviewPixels Plain(int iWidth, int iHeight, const Pixel& iColour) {
  VyrPreviewPixels pixels;
  pixels.width = iWidth;
  pixels.height = iHeight;
  for (int i = 0; i < iWidth * iHeight; ++i)
    pixels.rgba.insert(pixels.rgba.end(), {iColour.red, iColour.green, iColour.blue, iColour.alpha});
  return pixels;
}

void Set(VyrPreviewPixels& ioPixels, int iX, int iY, const Pixel& iColour) {
  // Rows follow one another, four bytes to a pixel: (2, 1) in a picture 4 wide starts at byte (1 *
  // 4 + 2) * 4 = 24. Nothing checks the range, so the position must lie inside the picture.
  const std::size_t at = (static_cast<std::size_t>(iY) * ioPixels.width + iX) * 4;
  ioPixels.rgba[at] = iColour.red;
  ioPixels.rgba[at + 1] = iColour.green;
  ioPixels.rgba[at + 2] = iColour.blue;
  ioPixels.rgba[at + 3] = iColour.alpha;
}

constexpr Pixel kGrey{100, 100, 100, 255};

// Pictures are written as PNG files and read back, as the command does.
std::string WritePng(const std::string& iName, const VyrPreviewPixels& iPixels) {
  const std::string path = VyrTempPath(iName);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // After a failed write the test goes on with the path.
  EXPECT_EQ(VyrWritePixelsPng(iPixels, path), 0);
  return path;
}

VyrPreviewPixels ReadPng(const std::string& iPath) {
  VyrPreviewPixels pixels;
  EXPECT_TRUE(VyrReadPngOnWhite(iPath, pixels)) << iPath;
  return pixels;
}

TEST(Compare, CountsPixelsThatDifferByMoreThanTheThreshold) {
  struct Case {
    const char* name;
    Pixel changed;  ///< the colour of pixel (2, 1) in the second picture
    int threshold;
    long differing;
  };
  // Only a difference above the threshold counts: 132 against 100 is exactly 32 and passes. The
  // transparent pixel is read back as white, 155 away from the grey, and so differs.
  const Case cases[] = {
      {"identical", kGrey, 32, 0},
      {"one channel off by 20", {120, 100, 100, 255}, 32, 0},
      {"one channel off by 40", {100, 100, 60, 255}, 32, 1},
      {"off by exactly the threshold", {132, 100, 100, 255}, 32, 0},
      {"off by 40 under a higher threshold", {100, 140, 100, 255}, 50, 0},
      {"transparent is white", {0, 0, 0, 0}, 32, 1},
  };
  const std::string first = WritePng("compare-a.png", Plain(4, 3, kGrey));
  for (const Case& c : cases) {
    VyrPreviewPixels second = Plain(4, 3, kGrey);
    Set(second, 2, 1, c.changed);
    VyrCompareOptions options;
    options.threshold = c.threshold;
    VyrPixelDifference difference;
    ASSERT_TRUE(VyrComparePixels(ReadPng(first), ReadPng(WritePng("compare-b.png", second)), options, difference))
        << c.name;
    EXPECT_EQ(difference.differing, c.differing) << c.name;
    EXPECT_EQ(difference.compared, 12) << c.name;
  }
}

TEST(Compare, CompositesOnWhite) {
  // Fully transparent pixels of any colour read as white; half-covered
  // black reads as mid grey.
  VyrPreviewPixels picture = Plain(2, 1, {255, 0, 0, 0});
  // Black at alpha 128 leaves 255 - 128 = 127 of the white; the tolerance of 1 below allows for
  // rounding.
  Set(picture, 1, 0, {0, 0, 0, 128});
  const VyrPreviewPixels read = ReadPng(WritePng("compare-alpha.png", picture));
  EXPECT_EQ(read.At(0, 0), (Pixel{255, 255, 255, 255}));
  EXPECT_NEAR(read.At(1, 0).red, 127, 1);
  EXPECT_EQ(read.At(1, 0).alpha, 255);
}

TEST(Compare, RowsLimitAndDifferencePicture) {
  VyrPreviewPixels first = Plain(3, 4, kGrey), second = Plain(3, 4, kGrey);
  Set(second, 1, 0, {0, 0, 0, 255});
  Set(second, 1, 3, {0, 0, 0, 255});
  VyrCompareOptions options;
  // Limits the comparison to rows 0 and 1, so 3 * 2 = 6 pixels are compared and the change at (1,
  // 3) goes uncounted.
  options.rows = 2;
  VyrPixelDifference difference;
  VyrPreviewPixels picture;
  ASSERT_TRUE(VyrComparePixels(first, second, options, difference, &picture));
  EXPECT_EQ(difference.differing, 1);
  EXPECT_EQ(difference.compared, 6);
  EXPECT_DOUBLE_EQ(difference.Percent(), 100.0 / 6.0);
  // The differing pixel is red; the rest, row 3 included, the first picture
  // faded three quarters of the way to white.
  EXPECT_EQ(picture.At(1, 0), (Pixel{255, 0, 0, 255}));
  // A quarter of the distance to white is kept: 255 - 155 / 4 is 255 - 38 = 217 in whole numbers.
  EXPECT_EQ(picture.At(1, 3), (Pixel{217, 217, 217, 255}));
  EXPECT_EQ(picture.At(0, 0), picture.At(1, 3));

  // Both pictures hold 12 pixels, but their shapes differ. The refusal must also reset the count
  // of 6 left in the reused result.
  EXPECT_FALSE(VyrComparePixels(Plain(3, 4, kGrey), Plain(4, 3, kGrey), {}, difference));
  EXPECT_EQ(difference.compared, 0);
}

// The command line.

struct CliRun {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(const std::string& iPath) {
  std::ifstream file(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Sends the two streams to separate files, so that a test can match the report exactly and look
// for messages apart from it.
CliRun RunCompare(const std::string& iArgs) {
  CliRun run;
  const std::string outPath = VyrTempPath("compare-stdout.txt"), errPath = VyrTempPath("compare-stderr.txt");
  const std::string command = std::string(VYR_CLI_PATH) + " compare " + iArgs + " >" + outPath + " 2>" + errPath;
  const int status = std::system(command.c_str());
  // Without a normal exit the status is -1, which matches none of the expected values.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  return run;
}

TEST(CompareCommand, PrintsTheShareAndWritesTheDifference) {
  VyrPreviewPixels second = Plain(4, 2, kGrey);
  Set(second, 3, 1, {100, 60, 100, 255});
  const std::string a = WritePng("cli-a.png", Plain(4, 2, kGrey)), b = WritePng("cli-b.png", second);
  const std::string diff = VyrTempPath("cli-diff.png");
  CliRun run = RunCompare(a + " " + b + " -o " + diff);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "12.5% differ (1 of 8 pixels)\n");
  const VyrPreviewPixels picture = ReadPng(diff);
  EXPECT_EQ(picture.At(3, 1), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(picture.At(0, 0), (Pixel{217, 217, 217, 255}));

  // The changed channel is off by exactly 40, so this threshold no longer counts it.
  run = RunCompare(a + " " + b + " --threshold 40");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0% differ (0 of 8 pixels)\n");
  // --fail-above: exit status 3 past the share allowed, 0 within it.
  EXPECT_EQ(RunCompare(a + " " + b + " --fail-above 12.5").status, 0);
  // The share is 12.5%: a limit equal to it passes above, while 12 fails. This call also covers
  // the form with an equals sign.
  run = RunCompare(a + " " + b + " --fail-above=12");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("12.5% differ, more than the 12% allowed"), std::string::npos) << run.err;
  EXPECT_EQ(RunCompare(a + " " + b + " --fail-above 0").status, 3);
  EXPECT_EQ(RunCompare(a + " " + b + " --fail-above 101").status, 2);
}

TEST(CompareCommand, FailuresAndExitStatuses) {
  const std::string a = WritePng("fail-a.png", Plain(4, 2, kGrey)), b = WritePng("fail-b.png", Plain(2, 4, kGrey));
  const std::string notPng = VyrWriteTempFile("fail-text.png", "not a picture");
  struct Case {
    const char* name;
    std::string args;
    int status;
    const char* message;
  };
  // Status 1 is for a comparison that could not be carried out or saved, status 2 for a command
  // line that is refused.
  const Case cases[] = {
      {"the sizes differ", a + " " + b, 1, "the sizes differ: 4 x 2 and 2 x 4"},
      {"a missing file", a + " /no/such/file.png", 1, "cannot read '/no/such/file.png' as a PNG file"},
      {"a file that is not a PNG", notPng + " " + a, 1, "as a PNG file"},
      {"a difference that cannot be written", a + " " + a + " -o /no/such/folder/d.png", 1, "cannot be written"},
      {"one file", a, 2, "two PNG files are needed"},
      {"three files", a + " " + a + " " + a, 2, "two PNG files are needed"},
      {"a threshold that is not a number", a + " " + a + " --threshold 3x", 2, "bad value '3x'"},
      {"a threshold over 255", a + " " + a + " --threshold 256", 2, "bad value '256'"},
      {"an option without its value", a + " " + a + " -o", 2, "'-o' needs a value"},
      {"an unknown option", a + " " + a + " --bogus", 2, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCompare(c.args);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
  }
}

}  // namespace
