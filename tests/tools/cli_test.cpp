#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "VyrTestSupport.h"

namespace {


struct CliRun {
  int status = -1;
  std::string out;
};

// Runs the command with its standard error folded away.
CliRun RunCli(const std::string& iArgs) {
  CliRun run;
  std::string command = std::string(VYR_CLI_PATH) + " " + iArgs + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, count);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Cli, ModelOfADocument) {
  std::string path = VyrWriteTempFile("cli-doc.svg", R"(<svg width="300" height="200" viewBox="10 20 300 400"/>)");
  CliRun run = RunCli("model --stats --checks " + path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind(R"({"result":0,"roots":[{"class":"VyrPrtImageElt")", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(R"("size":[300,400],"units":1,"origin":[10,-20])"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(R"("colorTable":[[0,0,0]])"), std::string::npos);
  EXPECT_NE(run.out.find(R"("statistics":[],"checks":[]})"), std::string::npos) << run.out;
}

TEST(Cli, TwoNestedRootsAndOptions) {
  std::string path = VyrWriteTempFile("cli-two.svg", R"(<svg><svg viewBox="0 0 10 10"/><svg/></svg>)");
  for (const char* options : {"", "--dom", "--no-clockwise --keep-image-origin --visibility-synchro"}) {
    CliRun run = RunCli(std::string("model ") + options + " " + path);
    EXPECT_EQ(run.status, 0) << options;
    std::size_t roots = 0;
    for (std::size_t at = run.out.find("VyrPrtImageElt"); at != std::string::npos;
         at = run.out.find("VyrPrtImageElt", at + 1))
      ++roots;
    EXPECT_EQ(roots, 2u) << options;
  }
}

TEST(Cli, FailuresAndExitStatuses) {
  EXPECT_EQ(RunCli("model /no/such/file.svg").status, 2);
  EXPECT_EQ(RunCli("model").status, 2);
  EXPECT_EQ(RunCli("model --bogus x.svg").status, 2);
  EXPECT_EQ(RunCli("nonsense").status, 2);
  for (const char* bytes : {"", "<", "<svg><g></svg>"}) {
    CliRun run = RunCli("model " + VyrWriteTempFile("cli-bad.svg", bytes));
    EXPECT_EQ(run.status, 1) << bytes;
    EXPECT_EQ(run.out, "{\"result\":-2147467259,\"roots\":[]}\n") << bytes;
  }
}

TEST(Cli, LimitsFromTheCommandLine) {
  std::string path = VyrWriteTempFile("cli-limit.svg", "<svg><rect/><rect/><rect/></svg>");
  // E_BOUNDS: the model is cut short and the command says so.
  CliRun cut = RunCli("model --limit elements=2 --limit depth=9 " + path);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out.rfind(R"({"result":-2147483637,)", 0), 0u) << cut.out;
  EXPECT_EQ(RunCli("model --limit elements=3 " + path).status, 0);
  for (const char* bad : {"bogus=1", "elements", "elements=", "=3", "elements=-1", "elements=1x",
                          "elements=99999999999999999999"})
    EXPECT_EQ(RunCli(std::string("model --limit ") + bad + " " + path).status, 2) << bad;
  EXPECT_EQ(RunCli("model " + path + " --limit").status, 2);
}

}  // namespace
