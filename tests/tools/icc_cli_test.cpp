#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "VyrTestIccProfiles.h"
#include "VyrTestSupport.h"

namespace {

// Runs vyrsvg in the folder of the temporary files; answers the exit
// status and fills oOut with standard output.
int Vyrsvg(const std::string& iArgs, std::string& oOut) {
  const std::string command = "cd " + ::testing::TempDir() + " && " + VYR_CLI_PATH + " " + iArgs + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  // Reads until the tool closes its output, so it cannot block on a full pipe. Output is appended
  // to oOut, so a caller that reuses the string clears it first.
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) oOut.append(buffer, count);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Name(const std::string& iPath) { return std::filesystem::path(iPath).filename().string(); }

// "icc" writes the rewritten document; "model --icc-profile" interprets it
// with the profile's colours: linear 0.5 is sRGB 188.
TEST(IccCli, WritesTheRewrittenDocumentAndInterpretsThroughTheProfile) {
  const std::string profile = Name(VyrWriteTestProfile("linear.icc", VyrTestProfile::LinearRGB));
  const std::string svg = Name(VyrWriteTempFile("in.svg", R"(<svg><rect width="1" height="1" fill="gray"/></svg>)"));
  const std::string out = VyrTempPath("out.svg");
  std::string text;
  ASSERT_EQ(Vyrsvg("icc --icc-profile " + profile + " " + svg + " -o " + out, text), 0);
  std::ifstream in(out);
  std::stringstream written;
  written << in.rdbuf();
  // The profile is named after its file up to the first dot: linear.icc gives linear.
  const std::string base = profile.substr(0, profile.find('.'));
  EXPECT_NE(written.str().find("<color-profile name=\"" + base + "\" local=\"./" + profile + "\"/>"),
            std::string::npos)
      << written.str();
  // Gray is 128 of 255 in each channel, 0.50 at two decimals.
  EXPECT_NE(written.str().find("fill=\"gray icc-color(" + base + ",0.50,0.50,0.50)\""), std::string::npos);

  text.clear();
  ASSERT_EQ(Vyrsvg("model --icc-profile " + profile + " " + svg, text), 0);
  EXPECT_NE(text.find("\"colorTable\":[[0,0,0],[188,188,188]]"), std::string::npos) << text;
  // Without a profile the icc command has nothing to work with and ends with status 2.
  EXPECT_EQ(Vyrsvg("icc " + svg, text), 2);
}

// A document declared in Latin-1 comes out as UTF-8, which no declaration
// contradicts, with every character kept, from both rewrite commands.
TEST(IccCli, RewritesKeepTheCharactersOfALatin1Document) {
  const std::string profile = Name(VyrWriteTestProfile("linear.icc", VyrTestProfile::LinearRGB));
  const std::string svg = Name(VyrWriteTempFile(
      "latin1.svg", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg><text fill=\"red\">caf\xE9</text></svg>"));
  const std::string theme = Name(VyrWriteTempFile(
      "latin1.json", R"([{"selector":{"kind":"tag","value":"text"},"modifiers":[{"kind":"attribute-value","name":"fill","value":"blue"}]}])"));
  for (const std::string& command : {"icc --icc-profile " + profile, "theme --theme " + theme}) {
    std::string text;
    ASSERT_EQ(Vyrsvg(command + " " + svg, text), 0) << command;
    EXPECT_NE(text.find("caf\xC3\xA9</text>"), std::string::npos) << command << "\n" << text;
    EXPECT_EQ(text.find("ISO-8859-1"), std::string::npos) << command << "\n" << text;
  }
}

}  // namespace
