/*
 * Runs the command line's theme, model and render commands on the example badge and on small
 * temporary files, then checks the exit status, both output streams and the files written. Tests
 * build an argument string, pass it through Vyrsvg and read the status, out and err of the result.
 * A status of 2 stands for bad usage, an unreadable file or a malformed theme, and 1 for a
 * document that cannot be processed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "VyrCliRun.h"
#include "VyrTestSupport.h"

namespace {

const std::string kExample = std::string(VYR_SOURCE_DIR) + "/examples/badge.svg";
const std::string kExampleTheme = std::string(VYR_SOURCE_DIR) + "/examples/badge-theme.json";

// Binary mode keeps the bytes as they are, so a file can be compared exactly with captured output.
// A file that cannot be opened reads as an empty string.
std::string ReadWhole(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The command's run, through the shared runner.
using ThemeRun = VyrCliRunResult;
ThemeRun Vyrsvg(const std::string& iArgs) { return VyrRunCli(iArgs); }

// Every "#" colour of six digits in a text.
std::set<std::string> ColoursIn(const std::string& iText) {
  std::set<std::string> colours;
  // The size test comes first because find_first_not_of gives npos when only hex digits remain: a
  // text ending in "#fff" would otherwise pass as a colour. Digits must be lower case, and of a
  // longer run such as "#ff8000aa" the first six are taken.
  for (std::size_t at = iText.find('#'); at != std::string::npos; at = iText.find('#', at + 1))
    if (iText.size() >= at + 7 && iText.find_first_not_of("0123456789abcdef", at + 1) >= at + 7)
      colours.insert(iText.substr(at, 7));
  return colours;
}

// The example's theme shifts the panel's gradient from orange to cyan,
// gives its stroke and the emblem's a dark teal and the accents a light
// blue; the bar that is not an accent keeps its cream fill.
TEST(ThemeCli, RecoloursTheExampleAsDocumented) {
  const ThemeRun run = Vyrsvg("theme --theme " + kExampleTheme + " " + kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The source's colours are pinned too, so a change to the example fails here rather than as a
  // puzzling difference in the themed set.
  EXPECT_EQ(ColoursIn(ReadWhole(kExample)),
            (std::set<std::string>{"#ff8000", "#ffa040", "#f4f4f4", "#994c00", "#fff3e0"}));
  // Five colours become six: #994c00 goes, #00607a and #e0f7ff arrive, and #fff3e0 stays. A set
  // cannot tell which element kept the cream, so the next check ties it to the bar.
  EXPECT_EQ(ColoursIn(run.out), (std::set<std::string>{"#00fdff", "#40fdff", "#f4f4f4", "#00607a", "#e0f7ff", "#fff3e0"}));
  EXPECT_NE(run.out.find(R"(class="bar" x="100" y="76" width="64" height="12" rx="3" fill="#fff3e0")"),
            std::string::npos);
  EXPECT_NE(run.out.find(R"(stroke="#00607a" stroke-width="4.5")"), std::string::npos);

  // The same text goes into the file -o names, and nothing to the output.
  const std::string outPath = VyrTempPath("badge-themed.svg");
  const ThemeRun toFile = Vyrsvg("theme --theme " + kExampleTheme + " " + kExample + " -o " + outPath);
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  // Compares with the first run's output, byte for byte.
  EXPECT_EQ(ReadWhole(outPath), run.out);
}

TEST(ThemeCli, ModelAndRenderTakeTheTheme) {
  const std::string theme = VyrWriteTempFile("blue.json", R"([{"selector":{"kind":"tag","value":"rect"},
      "modifiers":[{"kind":"attribute-value","name":"fill","value":"#0000ff"}]}])");
  const std::string svg = VyrWriteTempFile("red.svg", R"(<svg width="4" height="4"><rect width="4" height="4" fill="#ff0000"/></svg>)");
  // The model command must give the same colours with and without --dom.
  for (const char* route : {"", "--dom "}) {
    const ThemeRun model = Vyrsvg(std::string("model ") + route + "--theme " + theme + " " + svg);
    EXPECT_EQ(model.status, 0) << route << model.err;
    // The model writes colours as number lists, so #0000ff appears as [0,0,255]. The search for
    // [255,0,0] then proves that the original red is gone, not merely joined by blue.
    EXPECT_NE(model.out.find("[0,0,255]"), std::string::npos) << route << model.out;
    EXPECT_EQ(model.out.find("[255,0,0]"), std::string::npos) << route << model.out;
  }
  const std::string png = VyrTempPath("blue.png");
  EXPECT_EQ(Vyrsvg("render --theme " + theme + " " + svg + " -o " + png).status, 0);
  EXPECT_TRUE(std::filesystem::exists(png));
}

// The name also forms the temporary file names, so it must be unique and fit for a path. The theme
// is a string_view because one case holds a NUL byte, where a plain C string would end.
struct MalformedCase {
  const char* name;
  std::string_view theme;
  const char* message;  // what standard error must say, after the file name
};

// A malformed theme names the place of its fault, exits 2 and writes
// nothing, whichever command reads it.
TEST(ThemeCli, MalformedThemesAreRefusedWithThePlace) {
  // Syntax errors are placed by line and column, faults of structure by a path of keys and indexes
  // counted from zero: "/1/selector" is the selector of the second modification. A number that
  // overflows is placed at its last character, so 1e400 starting at column 23 is reported at
  // column 27.
  const MalformedCase cases[] = {
      {"Syntax", "[\n  {\"selector\": }\n]", "parse error at line 2, column 16: syntax error while parsing value"},
      {"Empty", "", "parse error at line 1, column 1"},
      {"NotAList", R"({"selector":{}})", "/: the theme must be a list of modifications"},
      {"NoSelector", R"([{"modifiers":[]}])", "/0: 'selector' is missing"},
      {"SelectorKind", R"([{"selector":{"kind":"name","value":"a"},"modifiers":[]}])",
       "/0/selector/kind: unknown selector kind 'name' (id, class or tag)"},
      {"SelectorValueType", R"([{"selector":{"kind":"id","value":3},"modifiers":[]}])",
       "/0/selector/value: 'value' must be a string"},
      {"NoModifiers", R"([{"selector":{"kind":"id","value":"a"},"modifiers":[]}])",
       "/0/modifiers: 'modifiers' must be a list of at least one modifier"},
      {"UnknownKey", R"([{"selector":{"kind":"id","value":"a"},"modifers":[]}])",
       "/0/modifers: unknown key 'modifers' in a modification"},
      {"ModifierKind",
       R"([{"selector":{"kind":"id","value":"a"},"modifiers":[{"kind":"fill","value":"x"}]}])",
       "/0/modifiers/0/kind: unknown modifier kind 'fill'"},
      {"ModifierName",
       R"([{"selector":{"kind":"id","value":"a"},"modifiers":[{"kind":"style-value","value":"x"}]}])",
       "/0/modifiers/0: 'name' is missing"},
      {"ScaleOfText",
       R"([{"selector":{"kind":"id","value":"a"},"modifiers":[{"kind":"attribute-scale","name":"x","value":"2"}]}])",
       "/0/modifiers/0/value: the value of attribute-scale must be a number"},
      {"ScaleBeyondTheDoubles",
       "[{\"selector\":{\"kind\":\"id\",\"value\":\"a\"},\n\"modifiers\":[{\"value\":1e400}]}]",
       "error at line 2, column 27: number overflow parsing '1e400'"},
      {"HueOutOfRange",
       R"([{"selector":{"kind":"id","value":"a"},"modifiers":[{"kind":"theme","value":300}]}])",
       "/0/modifiers/0/value: the hue of theme must be a number from 0 to 255"},
      {"SecondEntry",
       R"([{"selector":{"kind":"id","value":"a"},"modifiers":[{"kind":"theme","value":3}]},{"selector":[]}])",
       "/1/selector: a selector must be an object"},
      {"TextAfterANul", std::string_view("[]\n \0garbage", 13), "error at line 2, column 2: a NUL byte"},
      {"KeyGivenTwice", R"([{"selector":{"kind":"id","value":"a","kind":"tag"},"modifiers":[{"kind":"theme","value":3}]}])",
       "the key 'kind' is given twice in one object"},
  };
  for (const MalformedCase& c : cases) {
    const std::string theme = VyrWriteTempFile(std::string(c.name) + ".json", std::string(c.theme));
    const std::string out = VyrTempPath(std::string(c.name) + ".out");
    // The last entry is spelled as a std::string because the elements of a braced list must share
    // one type for the loop to deduce it. The model command takes no -o here; its empty output is
    // checked instead.
    for (const std::string& command : {"theme -o " + out + ".svg", "render -o " + out + ".png", std::string("model")}) {
      const ThemeRun run = Vyrsvg(command + " --theme " + theme + " " + kExample);
      EXPECT_EQ(run.status, 2) << c.name << " " << command;
      EXPECT_EQ(run.out, "") << c.name << " " << command;
      // The message must follow the theme's own path, so the user can tell which of the two input
      // files is at fault.
      EXPECT_NE(run.err.find(theme + ": " + c.message), std::string::npos) << c.name << " " << command << "\n" << run.err;
    }
    // Checked after all three commands have run, on names that belong to this case alone, so
    // another case's output cannot be mistaken for it.
    EXPECT_FALSE(std::filesystem::exists(out + ".svg")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(out + ".png")) << c.name;
  }
}

TEST(ThemeCli, UsageAndUnreadableFiles) {
  EXPECT_EQ(Vyrsvg("theme " + kExample).status, 2);  // no theme
  EXPECT_EQ(Vyrsvg("theme --theme " + kExampleTheme).status, 2);  // no document
  // The --dom option that model accepts is a usage error for theme.
  EXPECT_EQ(Vyrsvg("theme --theme " + kExampleTheme + " --dom " + kExample).status, 2);
  EXPECT_EQ(Vyrsvg("theme --theme /no/such.json " + kExample).status, 2);
  EXPECT_EQ(Vyrsvg("theme --theme " + kExampleTheme + " /no/such.svg").status, 2);
  // The unclosed "<svg>" can be read but not processed, hence status 1 where the missing files
  // above give 2.
  const ThemeRun broken = Vyrsvg("theme --theme " + kExampleTheme + " " + VyrWriteTempFile("broken.svg", "<svg>"));
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "");
  // A modification that selects nothing is said, and the document still written.
  const std::string none = VyrWriteTempFile("none.json", R"([{"selector":{"kind":"id","value":"absent"},
      "modifiers":[{"kind":"attribute-value","name":"fill","value":"red"}]}])");
  // The note goes to standard error and the status stays 0, so the output can still be piped.
  // Finding #ff8000 shows that the example's own orange came through unchanged.
  const ThemeRun unselected = Vyrsvg("theme --theme " + none + " " + kExample);
  EXPECT_EQ(unselected.status, 0);
  EXPECT_NE(unselected.err.find("note: a modification selected no element"), std::string::npos);
  EXPECT_NE(unselected.out.find("#ff8000"), std::string::npos);
}

}  // namespace
