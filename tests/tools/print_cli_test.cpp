// Printing with the command: page sizes, resolution, any CSS background,
// standard output, compressed input, and the batch outputs it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "VyrCliRun.h"
#include "VyrPreviewCompare.h"
#include "VyrTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first page's "/MediaBox [ 0 0 W H ]" of a PDF, as written.
std::string MediaBox(const std::string& iPdf) {
  const std::size_t at = iPdf.find("/MediaBox [");
  if (at == std::string::npos) return "";
  return iPdf.substr(at + 11, iPdf.find(']', at) - at - 11);
}

std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& iBytes) {
  if (iBytes.size() < 24 || iBytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&iBytes](std::size_t iAt) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(iBytes[iAt + i]);
    return value;
  };
  return {word(16), word(20)};
}

// An A4 page is 595.28 x 841.89 points whether the size comes from the
// root's width and height alone or through a viewBox, which the root's
// scale carries; the PNG at 96 dpi is 794 x 1123 pixels either way.
TEST(Printing, PagesHaveThePhysicalSize) {
  struct Case {
    const char* name;
    const char* root;
  } cases[] = {
      {"without a viewBox", R"(width="210mm" height="297mm")"},
      {"with a viewBox in millimetres", R"(width="210mm" height="297mm" viewBox="0 0 210 297")"},
      {"with a viewBox of another aspect (meet)", R"(width="210mm" height="297mm" viewBox="0 0 2100 2970")"},
  };
  for (const Case& c : cases) {
    const std::string svg = VyrWriteTempFile("a4.svg", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") +
                                                           c.root + "><rect width=\"10\" height=\"10\"/></svg>");
    const std::string pdf = VyrTempPath("a4.pdf"), png = VyrTempPath("a4.png");
    ASSERT_EQ(VyrRunCli("render " + svg + " -o " + pdf).status, 0) << c.name;
    EXPECT_EQ(MediaBox(ReadAll(pdf)), " 0 0 595.275591 841.889764 ") << c.name;
    ASSERT_EQ(VyrRunCli("render " + svg + " -o " + png + " --dpi 96").status, 0) << c.name;
    EXPECT_EQ(PngSize(ReadAll(png)), (std::pair<std::uint32_t, std::uint32_t>{794, 1123})) << c.name;
  }
  // --zoom scales the physical page; --width fits the PDF in points.
  const std::string svg = VyrWriteTempFile("zoom.svg", R"(<svg width="90" height="45" viewBox="0 0 9 4.5"/>)");
  const VyrCliRunResult zoomed = VyrRunCli("render " + svg + " -o - --format pdf --zoom 2");
  EXPECT_EQ(MediaBox(zoomed.out), " 0 0 144 72 ") << zoomed.err;
  EXPECT_EQ(MediaBox(VyrRunCli("render " + svg + " -o - --format pdf --width 300").out), " 0 0 300 150 ");
  EXPECT_EQ(PngSize(VyrRunCli("render " + svg + " -o -").out), (std::pair<std::uint32_t, std::uint32_t>{90, 45}));
}

// The background takes any CSS colour; the picture is read on white.
TEST(Printing, BackgroundTakesAnyCssColour) {
  const std::string svg = VyrWriteTempFile("background.svg", R"(<svg width="2" height="2"/>)");
  const std::string png = VyrTempPath("background.png");
  struct Case {
    const char* colour;
    VyrPreviewPixels::Pixel expected;
  } cases[] = {
      {"SteelBlue", {70, 130, 180, 255}},
      {"#0f0", {0, 255, 0, 255}},
      {"#ff000080", {255, 127, 127, 255}},
      {"rgb(0 0 255 / 100%)", {0, 0, 255, 255}},
      {"rgba(255, 0, 0, 0)", {255, 255, 255, 255}},
      {"hsl(120, 100%, 25%)", {0, 128, 0, 255}},
      {"transparent", {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(VyrRunCli("render " + svg + " -o " + png + " --background '" + c.colour + "'").status, 0) << c.colour;
    VyrPreviewPixels pixels;
    ASSERT_TRUE(VyrReadPngOnWhite(png, pixels)) << c.colour;
    const VyrPreviewPixels::Pixel pixel = pixels.At(0, 0);
    EXPECT_NEAR(pixel.red, c.expected.red, 1) << c.colour;
    EXPECT_NEAR(pixel.green, c.expected.green, 1) << c.colour;
    EXPECT_NEAR(pixel.blue, c.expected.blue, 1) << c.colour;
  }
  for (const char* bad : {"#12345", "rgb(1,2)", "hsl(1,2,3)", "chartreusey"})
    EXPECT_EQ(VyrRunCli("render " + svg + " -o " + png + " --background '" + bad + "'").status, 2) << bad;
}

// A gzip file is read by model, render and stats; one that decompresses
// past the input limit is refused without a model.
TEST(Printing, CompressedDocumentsAreRead) {
  const std::string folder = VyrTempPath("svgz");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string plain = folder + "/d.svg", packed = folder + "/d.svgz";
  std::ofstream(plain) << R"(<svg width="4" height="3"><circle r="1"/></svg>)";
  ASSERT_EQ(VyrRunShell("gzip -c '" + plain + "' > '" + packed + "'").status, 0);
  const VyrCliRunResult model = VyrRunCli("model " + packed);
  EXPECT_EQ(model.status, 0) << model.err;
  EXPECT_EQ(model.out, VyrRunCli("model " + plain).out);
  EXPECT_EQ(VyrRunCli("stats " + packed).out, VyrRunCli("stats " + plain).out);
  EXPECT_EQ(PngSize(VyrRunCli("render " + packed + " -o -").out), (std::pair<std::uint32_t, std::uint32_t>{4, 3}));
  // A folder walk takes .svgz too, and standard input may be compressed.
  fs::remove(plain);
  EXPECT_EQ(VyrRunCli("stats --json " + folder).status, 0);
  EXPECT_EQ(VyrRunShell("\"$VYRSVG\" model - < '" + packed + "'").out, model.out);

  const std::string bomb = folder + "/bomb.svgz";
  ASSERT_EQ(VyrRunShell("head -c 537919488 /dev/zero | gzip -1 > '" + bomb + "'").status, 0);
  const VyrCliRunResult refused = VyrRunCli("model " + bomb);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("decompresses to more than the input limit of 512 MiB"), std::string::npos) << refused.err;
  const VyrCliRunResult broken = VyrRunShell("head -c 20 '" + packed + "' > '" + folder + "/cut.svgz'; \"$VYRSVG\" model '" +
                                             folder + "/cut.svgz'");
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("it is not a whole gzip stream"), std::string::npos) << broken.err;
  fs::remove_all(folder);
}

// Outputs that would lose a picture, or mean something else than asked,
// are refused before anything is written.
TEST(Printing, BatchOutputsThatWouldCollideAreRefused) {
  const std::string folder = VyrTempPath("collide");
  fs::remove_all(folder);
  for (const char* sub : {"a", "b"}) {
    fs::create_directories(folder + "/" + sub);
    std::ofstream(folder + "/" + sub + "/x.svg") << R"(<svg width="2" height="2"/>)";
  }
  std::ofstream(folder + "/a/x.svgz") << "";
  const std::string a = folder + "/a/x.svg", b = folder + "/b/x.svg", out = folder + "/out";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {a + " " + b + " -o " + out, "'" + a + "' and '" + b + "' would both be drawn to '" + out + "/x.png'"},
      {folder + "/a -o " + out, "would both be drawn to '" + out + "/x.png'"},
      {a + " " + b + " -o " + out + ".pdf", "a batch writes a picture per file into a folder: '" + out + ".pdf'"},
      {folder + "/b -o -", "not on standard output"},
      {a + " -o " + out + ".pdf --dpi 300", "'--dpi' is for PNG pictures"},
  };
  for (const Case& c : cases) {
    const VyrCliRunResult run = VyrRunCli("render " + c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_FALSE(fs::exists(out)) << c.args;
    EXPECT_FALSE(fs::exists(out + ".pdf")) << c.args;
  }
  // Given as a folder, each file keeps its path inside it.
  fs::remove(folder + "/a/x.svgz");
  EXPECT_EQ(VyrRunCli("render " + folder + " -o " + out).status, 0);
  EXPECT_TRUE(fs::exists(out + "/a/x.png") && fs::exists(out + "/b/x.png"));
  fs::remove_all(folder);
}

TEST(Printing, BatchOptionsThatCannotHold) {
  const std::string svg = VyrWriteTempFile("once.svg", "<svg/>");
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"model - -", "standard input ('-') can be read once"},
      {"model --pretty " + svg + " " + svg, "--pretty indents the JSON of one file"},
      {"stats --json --pretty " + svg + " " + svg, "--pretty indents the JSON of one file"},
  };
  for (const Case& c : cases) {
    const VyrCliRunResult run = VyrRunCli(c.args, "<svg/>");
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
}

}  // namespace
