/*
 * Registers the compare command and carries it out. The argument readers fill a shared block while
 * the command line is parsed, and the run callback then checks the file count, loads both pictures
 * and compares them. The result goes to standard output and failures go to standard error, so a
 * script can read the percentage alone.
 */
#include "CompareCommand.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "VyrPreviewCompare.h"

namespace {

constexpr const char* kUsage = "vyrsvg compare A.png B.png [-o DIFF.png] [--threshold T]";

// Messages carry numbers written by the host conversions, never by printf.
void Say(const std::string& iMessage) {
  const std::string line = "vyrsvg compare: " + iMessage + "\n";
  std::fputs(line.c_str(), stderr);
}

std::string Count(long iValue) { return std::string(VyrUnicodeString::FormatInt(static_cast<int>(iValue)).View()); }

struct CompareArguments {
  std::string first, second;
  std::string differencePath;
  VyrCompareOptions options;
};

// The two files, from the arguments.
bool TakeFiles(const std::vector<std::string>& iFiles, CompareArguments& oArguments) {
  if (iFiles.size() != 2) {
    Say("two PNG files are needed; usage: " + std::string(kUsage));
    return false;
  }
  oArguments.first = iFiles[0];
  oArguments.second = iFiles[1];
  return true;
}

bool ReadPicture(const std::string& iPath, VyrPreviewPixels& oPixels) {
  if (VyrReadPngOnWhite(iPath, oPixels)) return true;
  Say("cannot read '" + iPath + "' as a PNG file");
  return false;
}

std::string Size(const VyrPreviewPixels& iPixels) { return Count(iPixels.width) + " x " + Count(iPixels.height); }

// Two decimals, as the host writes them ("%g" of the rounded value).
std::string Percent(double iPercent) {
  // Rounding happens on hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
  return std::string(VyrUnicodeString::FormatDouble(std::round(iPercent * 100.0) / 100.0).View());
}

int Compare(const CompareArguments& arguments) {
  VyrPreviewPixels first, second;
  // The second file is not read once the first has failed, so one message appears even when both
  // are unreadable.
  if (!ReadPicture(arguments.first, first) || !ReadPicture(arguments.second, second)) return 1;

  VyrPixelDifference difference;
  VyrPreviewPixels picture;
  // A null pointer tells the comparison that no difference picture is wanted; the same pointer
  // later decides whether one is written.
  VyrPreviewPixels* pPicture = arguments.differencePath.empty() ? nullptr : &picture;
  if (!VyrComparePixels(first, second, arguments.options, difference, pPicture)) {
    Say("the sizes differ: " + Size(first) + " and " + Size(second));
    return 1;
  }
  // The result is printed before the picture is written, so it still reaches standard output when
  // the write fails and the status is 1.
  const std::string line = Percent(difference.Percent()) + "% differ (" + Count(difference.differing) + " of " +
                           Count(difference.compared) + " pixels)\n";
  std::fputs(line.c_str(), stdout);
  if (pPicture && VyrWritePixelsPng(picture, arguments.differencePath) != 0) {
    Say("the difference picture cannot be written to '" + arguments.differencePath + "'");
    return 1;
  }
  return 0;
}

}  // namespace

VyrCliCommand VyrAddCompareCommand(VyrCliCommandLine& ioLine) {
  struct Arguments {
    CompareArguments compare;
    std::vector<std::string> files;
    unsigned threshold = 0;
  };
  // The option readers keep references into this block and run after this function has returned.
  // The callback's copy of the pointer keeps the block alive until then.
  auto arguments = std::make_shared<Arguments>();
  // Seeding from the options' own default means an absent --threshold leaves that default in
  // force.
  arguments->threshold = static_cast<unsigned>(arguments->compare.options.threshold);
  CLI::App* app = ioLine.AddCommand("compare", "the share of pixels two PNG files differ in",
                                    "vyrsvg compare A.png B.png [-o DIFF.png] [--threshold T]\n"
                                    "  (both composited on white; prints the share of pixels that differ)\n");
  ioLine.AddValue(*app, "-o", "DIFF.png", "differing pixels in red over a faded copy of A",
                  VyrCliText(arguments->compare.differencePath));
  ioLine.AddValue(*app, "--threshold", "T", "a larger channel difference counts (0 to 255, default 32)",
                  VyrCliWholeNumber(arguments->threshold, 0, 255));
  ioLine.AddArguments(*app, arguments->files);
  auto run = [arguments] {
    // The reader admits 0 to 255 only, so the cast back to int loses nothing.
    arguments->compare.options.threshold = static_cast<int>(arguments->threshold);
    if (!TakeFiles(arguments->files, arguments->compare)) return 2;
    return Compare(arguments->compare);
  };
  return {app, run};
}
