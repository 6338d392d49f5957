#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../module/images_fixture.h"
#include "VyrTestSupport.h"
#include "core/VyrCheck.h"

namespace {


struct CliRun {
  int status = -1;
  std::string out;
};

// Runs the command with its standard error folded away, or into the output
// with iErrors "2>&1". iPrefix goes before the command (shell settings).
CliRun RunCli(const std::string& iArgs, const char* iErrors = "2>/dev/null", const std::string& iPrefix = "") {
  CliRun run;
  std::string command = iPrefix + std::string(VYR_CLI_PATH) + " " + iArgs + " " + iErrors;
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
  // The list of checks is followed by the count of those it could not keep.
  EXPECT_NE(run.out.find(R"("statistics":[],"checks":[],"checksDropped":0})"), std::string::npos) << run.out;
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
}

// A document that gives no model says why, on standard error for each
// command and in the JSON beside the result's name, by either route.
TEST(Cli, FailuresSayWhy) {
  const std::string truncated = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="5")";
  struct Case {
    const char* name;
    std::string bytes;
    const char* kind;
    std::string message;
  } cases[] = {
      {"truncated", truncated, "not-well-formed",
       "not well-formed XML: the text ends inside the element 'rect' (line 1, column 78)"},
      {"empty", "", "no-document", "nothing to read: the document is missing, unreadable or empty"},
      {"not SVG", "<html><body/></html>", "not-svg", "no svg root element: the document element is 'html'"},
      {"mismatched", "<svg>\n<g>\n</svg>", "not-well-formed",
       "an end tag that does not match the open element (line 3, column 3)"},
  };
  for (const Case& c : cases) {
    const std::string path = VyrWriteTempFile("cli-bad.svg", c.bytes);
    for (const char* route : {"", "--dom "}) {
      const CliRun model = RunCli(std::string("model ") + route + path);
      EXPECT_EQ(model.status, 1) << c.name << route;
      EXPECT_EQ(model.out.rfind(std::string(R"({"result":-2147467259,"resultName":"E_FAIL","failure":{"kind":")") +
                                    c.kind + R"(","message":")",
                                0),
                0u)
          << c.name << route << model.out;
      EXPECT_NE(model.out.find(c.message), std::string::npos) << c.name << route << model.out;
    }
    for (const std::string& command : {std::string("model "), std::string("stats "), "render -o " + VyrTempPath("cli-bad.png") + " "}) {
      const CliRun run = RunCli(command + path, "2>&1 >/dev/null");
      EXPECT_EQ(run.status, 1) << c.name << command;
      EXPECT_NE(run.out.find(c.message + " (E_FAIL, 0x80004005)"), std::string::npos) << c.name << command << run.out;
    }
  }
  const CliRun missing = RunCli("stats /no/such/file.svg", "2>&1");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "vyrsvg stats: cannot read '/no/such/file.svg'\n");
}

// A failed check names the element being read, with its id.
TEST(Cli, ChecksNameTheirElement) {
  const std::string path =
      VyrWriteTempFile("cli-check.svg", R"(<svg><g id="outer"><path id="p1" d="M0 0 L1 1 L2 2 L3 3"/></g></svg>)");
  const CliRun run = RunCli("model --checks --limit path-segments=1 " + path);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(R"("expression":"pathSegments <= limits.maxPathSegments",)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(R"("element":"path","elementId":"p1"})"), std::string::npos) << run.out;
}

// The folder of the temporary files, with a fresh name in it.
std::string TempPath(const std::string& iName) {
  const std::string file = VyrWriteTempFile(iName + ".tmp", "");
  std::remove(file.c_str());
  return file.substr(0, file.rfind('/') + 1) + iName;
}

// A directory, a device and a FIFO are refused before they are opened: a
// directory used to abort the command, /dev/zero to exhaust memory and a
// FIFO without a writer to block it for ever.
TEST(Cli, OnlyRegularFilesAreRead) {
  const std::string directory = TempPath("cli-dir.svg");
  ::mkdir(directory.c_str(), 0700);
  const std::string fifo = TempPath("cli-fifo.svg");
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      // A folder is now a batch: this one holds no document.
      {directory, "no *.svg file in the folders given"},
      {"/dev/zero", "is not a regular file"},
      {fifo, "is not a regular file"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"model ", "render -o /dev/null.png "}) {
      CliRun run = RunCli(command + c.path, "2>&1");
      EXPECT_EQ(run.status, 2) << command << c.path;
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find('{'), std::string::npos) << run.out;
    }
  }
  std::remove(fifo.c_str());
  ::rmdir(directory.c_str());
}

TEST(Cli, FileOverTheSizeLimitIsRefused) {
  // One byte over 512 MiB, made sparse: nothing is read before the refusal.
  const std::string path = VyrWriteTempFile("cli-huge.svg", "<svg/>");
  ASSERT_EQ(::truncate(path.c_str(), (off_t{512} << 20) + 1), 0);
  for (const char* command : {"model ", "model --dom ", "render -o /dev/null.png "}) {
    CliRun run = RunCli(command + path, "2>&1");
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_NE(run.out.find("is larger than the input limit of 512 MiB"), std::string::npos) << run.out;
  }
  std::remove(path.c_str());
}

#if defined(__SANITIZE_ADDRESS__)
#define VYR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYR_UNDER_ASAN 1
#endif
#endif

// A failed allocation ends the command with status 1 and a message, not an
// abort. The address sanitizer kills the process itself on a failed
// allocation, so this runs only in plain builds.
TEST(Cli, RunningOutOfMemoryEndsWithAMessage) {
#ifdef VYR_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer does not let an allocation fail";
#else
  // 256 MiB of zero bytes read whole for the DOM route, under a 200 MiB
  // address-space limit.
  const std::string path = VyrWriteTempFile("cli-large.svg", "");
  ASSERT_EQ(::truncate(path.c_str(), off_t{256} << 20), 0);
  CliRun run = RunCli("model --dom " + path, "2>&1", "ulimit -v 204800; ");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("vyrsvg: out of memory"), std::string::npos) << run.out;
  std::remove(path.c_str());
#endif
}

// The capture keeps the first checks and counts the others, by default and
// with a limit of its own; Clear forgets both.
TEST(CheckCapture, KeepsTheFirstChecksAndCountsTheRest) {
  for (std::size_t limit : {std::size_t{3}, VyrCheckCapture::kDefaultLimit}) {
    auto capture = limit == VyrCheckCapture::kDefaultLimit ? std::make_unique<VyrCheckCapture>()
                                                           : std::make_unique<VyrCheckCapture>(limit);
    for (std::size_t i = 0; i < limit + 5; ++i) VYR_REPORT(i == 0 ? "first" : "later");
    EXPECT_EQ(capture->Reports().size(), limit);
    EXPECT_EQ(capture->DroppedCount(), 5u);
    EXPECT_TRUE(capture->Has("first"));
    capture->Clear();
    EXPECT_TRUE(capture->Reports().empty());
    EXPECT_EQ(capture->DroppedCount(), 0u);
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

TEST(Cli, LanguageChoosesTheSwitchChild) {
  std::string path = VyrWriteTempFile(
      "cli-language.svg", R"(<svg><switch><rect systemLanguage="fr"/><circle/></switch></svg>)");
  // The environment's locale must not decide when the option is given.
  CliRun french = RunCli("model --language fr " + path, "2>/dev/null", "LC_ALL=en_US.UTF-8 ");
  EXPECT_EQ(french.status, 0);
  EXPECT_NE(french.out.find("VyrPrtRectangleElt"), std::string::npos) << french.out;
  CliRun english = RunCli("model --language en " + path, "2>/dev/null", "LC_ALL=fr_FR.UTF-8 ");
  EXPECT_NE(english.out.find("VyrPrtCircleElt"), std::string::npos) << english.out;
  EXPECT_EQ(english.out.find("VyrPrtRectangleElt"), std::string::npos) << english.out;
  EXPECT_EQ(RunCli("model " + path + " --language").status, 2);
}

TEST(Cli, ResourcesOptionChoosesWhichFilesImagesLoad) {
  using namespace images_fixture;
  const std::string picture = VyrWriteTempFile("picture.png", EncodePNG(1, 1, Solid(1, 1, 9, 9, 9)));
  const std::string name = picture.substr(picture.rfind('/') + 1);
  const std::string path = VyrWriteTempFile("drawing.svg", Document(Image(name)));
  for (const char* policy : {"any", "document-folder"})
    EXPECT_NE(RunCli(std::string("model --resources ") + policy + " " + path).out.find("\"pixelImage\":{"),
              std::string::npos)
        << policy;
  CliRun refused = RunCli("model --checks --resources none " + path);
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.out.find("\"pixelImage\":null"), std::string::npos);
  EXPECT_NE(refused.out.find("the resource policy allows the file"), std::string::npos);
  EXPECT_EQ(RunCli("model --resources everything " + path).status, 2);
}

TEST(Cli, StyleSheetOptions) {
  const std::string path = VyrWriteTempFile(
      "cli-css.svg", "<svg><style>rect{fill:#FF0000} @media print{rect{fill:#0000FF}}</style><rect/></svg>");
  // The colour table lists black first, then what the sheet adds.
  const std::pair<const char*, const char*> cases[] = {
      {"model", R"("colorTable":[[0,0,0],[255,0,0]])"},
      {"model --media screen", R"("colorTable":[[0,0,0],[255,0,0]])"},
      {"model --media=print", R"("colorTable":[[0,0,0],[0,0,255]])"},
      {"model --no-css", R"("colorTable":[[0,0,0]])"},
  };
  for (const auto& [args, table] : cases) {
    const CliRun run = RunCli(std::string(args) + " " + path);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_NE(run.out.find(table), std::string::npos) << args << ": " << run.out;
  }
  EXPECT_NE(RunCli("model --stats " + path).out.find("Style rules applied = 1"), std::string::npos);
  EXPECT_EQ(RunCli("model --media tv " + path).status, 2);
  EXPECT_EQ(RunCli("model --limit style-rules=0 " + path).status, 0);
}

TEST(Cli, StandardInputHasNoDocumentFolder) {
  using namespace images_fixture;
  const std::string picture = VyrWriteTempFile("stdin-picture.png", EncodePNG(1, 1, Solid(1, 1, 9, 9, 9)));
  const std::string folder = picture.substr(0, picture.rfind('/'));
  const std::string path = VyrWriteTempFile("stdin-drawing.svg", Document(Image("stdin-picture.png")));
  // From the picture's folder the working folder would allow it.
  CliRun run = RunCli("model --checks --resources document-folder - < " + path, "2>/dev/null", "cd " + folder + " && ");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"pixelImage\":null"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("the resource policy allows the file"), std::string::npos);
}

}  // namespace
