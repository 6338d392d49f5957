/*
 * Compares two PNG pictures and reports the share of differing pixels on standard output, with
 * messages on standard error. The arguments are parsed first, then both pictures are read, then
 * compared, and the difference picture is written last, if one was asked for. A step that fails
 * prints its reason and ends the command, with status 2 for bad arguments and 1 for the rest.
 */
#include "CompareCommand.h"

#include <cmath>
#include <cstdio>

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

// A whole number of channel steps, 0 to 255.
bool ParseThreshold(const std::string& iText, int& oThreshold) {
  // At most three digits, so the scan below cannot overflow; 256 to 999 still have to be refused
  // by value. Leading zeros pass: "007" gives 7.
  if (iText.empty() || iText.size() > 3) return false;
  for (char c : iText)
    if (c < '0' || c > '9') return false;
  int value = 0;
  if (!VyrUnicodeString(iText).ScanInt(value) || value > 255) return false;
  oThreshold = value;
  return true;
}

// A repeated option keeps its last value. oArguments may be partly filled when the answer is
// false.
bool ParseCompareArguments(const std::vector<std::string>& iArgs, CompareArguments& oArguments) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < iArgs.size(); ++i) {
    const std::string& arg = iArgs[i];
    if (arg == "-o" || arg == "--threshold") {
      if (i + 1 >= iArgs.size()) {
        Say("'" + arg + "' needs a value");
        return false;
      }
      // The value is taken whatever it looks like, so a name that begins with a dash can follow
      // -o.
      const std::string& value = iArgs[++i];
      if (arg == "-o") {
        oArguments.differencePath = value;
      } else if (!ParseThreshold(value, oArguments.options.threshold)) {
        Say("bad value '" + value + "' for '--threshold' (a whole number from 0 to 255)");
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      Say("unknown option '" + arg + "'");
      return false;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) {
    Say("two PNG files are needed; usage: " + std::string(kUsage));
    return false;
  }
  oArguments.first = files[0];
  oArguments.second = files[1];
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
  // 12.3456 becomes 1234.56, rounds to 1235 and is written as 12.35.
  return std::string(VyrUnicodeString::FormatDouble(std::round(iPercent * 100.0) / 100.0).View());
}

}  // namespace

int VyrRunCompareCommand(const std::vector<std::string>& iArgs) {
  CompareArguments arguments;
  if (!ParseCompareArguments(iArgs, arguments)) return 2;
  VyrPreviewPixels first, second;
  if (!ReadPicture(arguments.first, first) || !ReadPicture(arguments.second, second)) return 1;

  VyrPixelDifference difference;
  VyrPreviewPixels picture;
  // A null pointer asks for no picture; the same pointer later decides whether one is written.
  VyrPreviewPixels* pPicture = arguments.differencePath.empty() ? nullptr : &picture;
  if (!VyrComparePixels(first, second, arguments.options, difference, pPicture)) {
    Say("the sizes differ: " + Size(first) + " and " + Size(second));
    return 1;
  }
  const std::string line = Percent(difference.Percent()) + "% differ (" + Count(difference.differing) + " of " +
                           Count(difference.compared) + " pixels)\n";
  // The result line goes out before the picture is written, so it stands even when that write
  // fails.
  std::fputs(line.c_str(), stdout);
  if (pPicture && VyrWritePixelsPng(picture, arguments.differencePath) != 0) {
    Say("the difference picture cannot be written to '" + arguments.differencePath + "'");
    return 1;
  }
  return 0;
}
