// The command over many files: batches of model, render and stats, standard
// input, indented JSON, fitted pictures, version and help.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VyrCliRun.h"
#include "VyrTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& iText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = iText.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(iText.substr(start, end - start));
  return lines;
}

// A fresh folder of the running test.
std::string FreshFolder(const std::string& iName) {
  const std::string folder = VyrTempPath(iName);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void WriteFile(const fs::path& iPath, const std::string& iBytes) {
  fs::create_directories(iPath.parent_path());
  std::ofstream(iPath, std::ios::binary) << iBytes;
}

// The width and height a PNG file's header gives, {0, 0} when it is none.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() != sizeof header || header[1] != 'P' || header[12] != 'I') return {0, 0};
  auto word = [&header](int iAt) {
    return (std::uint32_t{header[iAt]} << 24) | (std::uint32_t{header[iAt + 1]} << 16) |
           (std::uint32_t{header[iAt + 2]} << 8) | header[iAt + 3];
  };
  return {word(16), word(20)};
}

// The document of a part drawn in thousandths of an inch: a page far
// beyond the renderer's bound at the default scale.
constexpr const char* kCadPart =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120306 272446">)"
    R"(<rect x="1000" y="1000" width="100000" height="200000" fill="red"/></svg>)";

constexpr const char* kSmall = R"(<svg width="20" height="10"><circle cx="5" cy="5" r="4"/></svg>)";

// The batch gives each file the model one run on the file alone gives, in
// the sorted order of the folder, with the file's path first; a damaged
// file after the folder gets its own line and makes the status 1.
TEST(Batch, CorpusModelsMatchOneFileAtATime) {
  const std::string corpus = VyrCorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no shared corpus";
  const std::string folder = corpus + "/w3c-svg11/svg";
  const std::string damaged = VyrWriteTempFile("damaged.svg", "<svg><rect width='1' height=</svg>");
  const VyrCliRunResult batch = VyrRunCli("model --jobs 4 '" + folder + "' " + damaged);
  const VyrCliRunResult single =
      VyrRunShell("for f in $(ls '" + folder + "' | LC_ALL=C sort | grep '\\.svg$'); do \"$VYRSVG\" model '" +
                  folder + "'/\"$f\"; done");
  std::vector<std::string> batchLines = Lines(batch.out);
  const std::vector<std::string> singleLines = Lines(single.out);
  ASSERT_GT(singleLines.size(), 100u);
  ASSERT_EQ(batchLines.size(), singleLines.size() + 1) << batch.err;
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batchLines.back().rfind("{\"path\":\"" + damaged + "\",\"result\":-2147467259,\"resultName\":\"E_FAIL\",", 0),
            0u)
      << batchLines.back();
  EXPECT_TRUE(batchLines.back().ends_with(",\"roots\":[]}")) << batchLines.back();
  batchLines.pop_back();
  for (std::size_t i = 0; i < batchLines.size(); ++i) {
    const std::string prefix = "{\"path\":\"" + folder + "/";
    ASSERT_EQ(batchLines[i].rfind(prefix, 0), 0u) << batchLines[i].substr(0, 200);
    const std::size_t afterPath = batchLines[i].find("\",", prefix.size());
    EXPECT_EQ("{" + batchLines[i].substr(afterPath + 2), singleLines[i]) << batchLines[i].substr(0, afterPath);
  }
  EXPECT_NE(batch.err.find(std::to_string(batchLines.size() + 1) + " files, 1 failed"), std::string::npos)
      << batch.err.substr(batch.err.size() > 500 ? batch.err.size() - 500 : 0);
}

// An unreadable or damaged file is reported on its own line and in the
// summary; the others still interpret, and the status says one failed.
TEST(Batch, FailuresAreReportedOnTheirLines) {
  const fs::path folder = FreshFolder("mixed");
  WriteFile(folder / "a.svg", kSmall);
  WriteFile(folder / "b.svg", "<svg><g></svg>");
  WriteFile(folder / "sub" / "c.SVG", kSmall);
  WriteFile(folder / "notes.txt", kSmall);
  fs::create_symlink(folder / "a.svg", folder / "link.svg");
  const std::string missing = (folder / "missing.svg").string();
  const VyrCliRunResult run = VyrRunCli("model --jobs 2 " + folder.string() + " " + missing);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  const std::string at = "{\"path\":\"" + folder.string() + "/";
  EXPECT_EQ(lines[0].rfind(at + "a.svg\",\"result\":0,\"roots\":[{", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind(at + "b.svg\",\"result\":-2147467259,\"resultName\":\"E_FAIL\",", 0), 0u) << lines[1];
  EXPECT_NE(run.err.find("'" + folder.string() + "/b.svg': not well-formed XML"), std::string::npos) << run.err;
  EXPECT_EQ(lines[2].rfind(at + "sub/c.SVG\",\"result\":0,", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "{\"path\":\"" + missing + "\",\"error\":\"cannot read '" + missing + "'\"}");
  EXPECT_NE(run.err.find("cannot read '" + missing + "'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("vyrsvg model: 4 files, 2 failed, "), std::string::npos) << run.err;
  // Not on a terminal: no progress line.
  EXPECT_EQ(run.err.find('\r'), std::string::npos);

  const VyrCliRunResult stats = VyrRunCli("stats --json " + folder.string() + " " + missing);
  EXPECT_EQ(stats.status, 1);
  const std::vector<std::string> statsLines = Lines(stats.out);
  ASSERT_EQ(statsLines.size(), 4u) << stats.out;
  EXPECT_NE(statsLines[0].find("\"statistics\":[\"Circle count = 1\""), std::string::npos) << statsLines[0];
  EXPECT_EQ(statsLines[3], lines[3]);
}

// On a terminal the progress line counts the files done of all, and the
// summary replaces it at the end.
TEST(Batch, ProgressLineOnATerminal) {
  if (VyrRunShell("command -v script").status != 0) GTEST_SKIP() << "no script(1) to give a terminal";
  const fs::path folder = FreshFolder("progress");
  for (const char* name : {"a.svg", "b.svg", "c.svg"}) WriteFile(folder / name, kSmall);
  const VyrCliRunResult run =
      VyrRunShell("script -qec \"'$VYRSVG' stats " + folder.string() + " >/dev/null\" /dev/null");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\r\033[Kvyrsvg stats: 0 of 3 files, 0 files/s, 0:00 elapsed"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\r\033[Kvyrsvg stats: 3 files, 0 failed, "), std::string::npos) << run.out;
}

// Every file of the corpus and of the icon theme, with a page far over the
// bound among them, gives a picture within the bound in one batch.
TEST(Batch, RenderWritesOnePictureWithinTheBoundPerFile) {
  const std::string corpus = VyrCorpusDir();
  const std::string icons = "/usr/share/icons/breeze";
  if (corpus.empty() || !fs::is_directory(icons)) GTEST_SKIP() << "no shared corpus or icon theme";
  const fs::path extra = FreshFolder("extra");
  WriteFile(extra / "cad-part.svg", kCadPart);
  const fs::path out = FreshFolder("out");
  const std::vector<std::string> folders = {corpus + "/w3c-svg11/svg", icons, extra.string()};
  const VyrCliRunResult run =
      VyrRunCli("render --jobs 3 '" + folders[0] + "' '" + folders[1] + "' '" + folders[2] + "' -o '" +
                out.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
  EXPECT_NE(run.err.find("'" + (extra / "cad-part.svg").string() + "': note: the page exceeds the size bound"),
            std::string::npos);
  std::size_t checked = 0;
  for (const std::string& folder : folders) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_symlink() || !entry.is_regular_file() || entry.path().extension() != ".svg") continue;
      fs::path picture = out / entry.path().lexically_relative(folder);
      picture.replace_extension(".png");
      const auto [width, height] = PngSize(picture.string());
      ASSERT_GT(width, 0u) << picture;
      ASSERT_LE(width, 16384u) << picture;
      ASSERT_LE(height, 16384u) << picture;
      ASSERT_LE(std::uint64_t{width} * height, std::uint64_t{8192} * 8192) << picture;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000u);
}

// --width and --height fit the page, keeping its aspect ratio; without them
// an oversized page is drawn at the scale that fits the bound, with a note.
TEST(Cli, RenderFitsThePage) {
  const std::string part = VyrWriteTempFile("cad.svg", kCadPart);
  struct Case {
    const char* options;
    std::uint32_t width, height;
  };
  for (const Case& c : {Case{"--width 300", 300, 680}, Case{"--height 100", 45, 100},
                        Case{"--width 300 --height 100", 45, 100}, Case{"--height 100 --width 30", 30, 68},
                        Case{"", 5443, 12327}}) {
    const std::string picture = VyrTempPath("cad.png");
    const VyrCliRunResult run = VyrRunCli("render " + part + " -o " + picture + " " + c.options);
    EXPECT_EQ(run.status, 0) << c.options << run.err;
    EXPECT_EQ(PngSize(picture), std::make_pair(c.width, c.height)) << c.options;
    EXPECT_EQ(run.err.find("note: the page exceeds") != std::string::npos, *c.options == '\0') << run.err;
  }
  for (const char* bad : {"--width 0", "--height -3", "--width x"})
    EXPECT_EQ(VyrRunCli("render " + part + " -o " + VyrTempPath("bad.png") + " " + bad).status, 2) << bad;
}

// Standard input reads like a file; --pretty only adds white space.
TEST(Cli, StandardInputAndIndentedJson) {
  const std::string document = R"(<svg width="4" height="4"><text x="1" y="2">a "b" {c}, [d]</text><g/></svg>)";
  const std::string file = VyrWriteTempFile("doc.svg", document);
  const VyrCliRunResult fromFile = VyrRunCli("model " + file);
  const VyrCliRunResult fromStdin = VyrRunCli("model --current-path " + file + " -", document);
  EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_EQ(fromStdin.out, fromFile.out);
  const VyrCliRunResult pretty = VyrRunCli("model --pretty -", document);
  EXPECT_NE(pretty.out.find("\n  \"roots\": [\n    {\n"), std::string::npos) << pretty.out.substr(0, 300);
  EXPECT_NE(pretty.out.find("\"transform\": [],"), std::string::npos);
  // Dropping the white space outside strings gives the compact text back.
  std::string compact;
  bool inString = false, escaped = false;
  for (char c : pretty.out) {
    if (inString) {
      escaped = !escaped && c == '\\';
      if (c == '"' && !escaped) inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == ' ' || c == '\n') {
      continue;
    }
    compact += c;
  }
  EXPECT_EQ(compact + "\n", VyrRunCli("model -", document).out);
  EXPECT_EQ(VyrRunCli("stats -", document).out, "Text count = 1\n");
}

TEST(Cli, StatsOfSeveralFiles) {
  const fs::path folder = FreshFolder("stats");
  WriteFile(folder / "one.svg", kSmall);
  WriteFile(folder / "two.svg", R"(<svg><rect width="1" height="1"/><rect width="1" height="1"/></svg>)");
  const VyrCliRunResult run = VyrRunCli("stats " + folder.string());
  EXPECT_EQ(run.status, 0);
  const std::string one = (folder / "one.svg").string(), two = (folder / "two.svg").string();
  EXPECT_EQ(run.out.rfind(one + "\n  Circle count = 1\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(two + "\n  Rectangle count = 2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("vyrsvg stats: 2 files, 0 failed"), std::string::npos) << run.err;
}

// Every command's help lists its options; --version names the version.
TEST(Cli, VersionAndHelp) {
  EXPECT_EQ(VyrRunCli("--version").out.rfind("vyrsvg 0.", 0), 0u);
  struct Case {
    const char* command;
    std::vector<const char*> options;
  };
  const std::vector<Case> cases = {
      {"model", {"--stats", "--checks", "--pretty", "--jobs", "--limit", "--theme", "--dom", "--language", "-"}},
      {"render", {"-o OUTDIR", "--width", "--height", "--scale", "--background", "--jobs", "--theme"}},
      {"stats", {"--json", "--pretty", "--jobs"}},
      {"compare", {"-o DIFF.png", "--threshold"}},
      {"theme", {"--theme", "-o OUT.svg"}},
  };
  for (const Case& c : cases) {
    const VyrCliRunResult help = VyrRunCli(std::string("help ") + c.command);
    EXPECT_EQ(help.status, 0) << c.command;
    EXPECT_EQ(help.out, VyrRunCli(std::string(c.command) + " --help").out) << c.command;
    for (const char* option : c.options) EXPECT_NE(help.out.find(option), std::string::npos) << c.command << option;
  }
  EXPECT_EQ(VyrRunCli("help nonsense").status, 2);
  EXPECT_NE(VyrRunCli("help").out.find("vyrsvg --version"), std::string::npos);
}

// Each fault in the arguments is reported with the option, and the value
// when it has one; nothing is interpreted then.
TEST(Cli, OptionErrorsNameTheOptionAndTheValue) {
  const std::string svg = VyrWriteTempFile("options.svg", "<svg width='4' height='4'/>");
  const std::string png = VyrTempPath("options.png");
  struct Case {
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"model --resources foo " + svg, "vyrsvg model: bad value 'foo' for '--resources' (any, document-folder or none)"},
      {"model --jobs=0 " + svg, "vyrsvg model: bad value '0' for '--jobs' (a whole number of 1 or more)"},
      {"stats --limit=elements=x " + svg, "vyrsvg stats: bad value 'elements=x' for '--limit'"},
      {"render " + svg + " -o " + png + " --scale 2 --width 3", "'--scale' cannot be given with '--width'"},
      {"render " + svg + " -o " + png + " --scale=-1", "bad value '-1' for '--scale' (a number greater than 0)"},
      {"render " + svg + " -o", "vyrsvg render: '-o' needs a value"},
      {"model --bogus " + svg, "vyrsvg model: unknown option '--bogus'"},
      {"model --bogus=3 " + svg, "vyrsvg model: unknown option '--bogus=3'"},
      {"nonsense", "vyrsvg: unknown command 'nonsense'"},
  };
  for (const Case& c : cases) {
    const VyrCliRunResult run = VyrRunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
  // "--name=value" is the same as "--name value".
  EXPECT_EQ(VyrRunCli("model --limit=elements=2 --language=fr " + svg).out,
            VyrRunCli("model --limit elements=2 --language fr " + svg).out);
}

// The shared options are listed once, in the help of each command that
// takes them; the manual page comes from the same definitions.
TEST(Cli, HelpListsEachOptionOnce) {
  const std::string all = VyrRunCli("help").out;
  EXPECT_EQ(all.find("--dom"), std::string::npos) << all;
  for (const char* command : {"model", "render", "stats"}) {
    const std::string help = VyrRunCli(std::string("help ") + command).out;
    const std::size_t first = help.find("--dom");
    ASSERT_NE(first, std::string::npos) << command;
    EXPECT_EQ(help.find("--dom", first + 1), std::string::npos) << help;
  }
  const VyrCliRunResult manual = VyrRunCli("help --man");
  EXPECT_EQ(manual.out.rfind(".TH VYRSVG 1", 0), 0u) << manual.out;
  for (const char* entry : {".SS render", ".B \\-\\-scale S", ".B \\-\\-threshold T"})
    EXPECT_NE(manual.out.find(entry), std::string::npos) << entry;
}

}  // namespace
