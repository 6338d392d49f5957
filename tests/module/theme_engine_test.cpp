/*
 * Runs theme passes over small SVG snippets and compares the whole document written out, together
 * with the HRESULT, so that a change in the wrong place shows as well as a missing one. Most tests
 * build a set of selector and modifier pairs with MakeSet and run it through ApplyTheme, which
 * parses the snippet afresh on each call; the larger tests walk tables of such cases. The later
 * tests call Transform or the interpreter directly to cover the null root, the rewritten model and
 * the work limit. The test of the diagnostic dump changes an environment variable of the whole
 * process and clears it at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VyrPrintTransformation.h"
#include "VyrTestDom.h"
#include "VyrTestSupport.h"
#include "parsing/MMParsingTools.h"

namespace {

using Push = std::pair<VyrPrintSVGSelector, VyrPrintSVGModifier>;

// Pushes the pairs in the order given. A selector may occur in more than one pair, which is how a
// test gives one element several modifiers.
VyrSmartPtr<VyrPrintSVGTransformation> MakeSet(const std::vector<Push>& iPushes) {
  auto set = VyrSmartPtr<VyrPrintSVGTransformation>::Adopt(new VyrPrintSVGTransformation());
  for (const auto& [selector, modifier] : iPushes) set->PushTransformation(selector, modifier);
  return set;
}

// The result starts at 0, which is S_OK, so a run count of 0 would read as success.
struct Themed {
  HRESULT result = 0;
  std::string text;
};

// Applies the set iTimes to the parsed snippet; the result of the last run
// and the document written out.
Themed ApplyTheme(const std::string& iSvg, VyrPrintSVGTransformation& ioSet, int iTimes = 1) {
  // The runs in the loop share this root, so the second run works on what the first one wrote.
  // Separate calls share nothing but the set.
  VyrIDOMElement_var root = VyrParseDom(iSvg);
  Themed themed;
  // Each run overwrites the result, so a failure in an earlier run does not show when the last one
  // succeeds.
  for (int i = 0; i < iTimes; ++i) themed.result = ioSet.Transform(root);
  themed.text = VyrWriteDom(root);
  return themed;
}

// Marks the selected elements with a value that no snippet contains. An attribute is never
// created, so an element without fill cannot show whether it was selected.
const VyrPrintSVGModifier kMarkFill("fill", "X", SVGModifierAttributeValue);

struct SelectorCase {
  const char* name;
  VyrPrintSVGSelector selector;
  const char* svg;
  const char* expected;
  HRESULT result;
};

// Id and class selectors look for their text anywhere in the attribute and include the root: "btn"
// is found in "mybtn" but not in "bt", and "a b" is found in "xa bx". Tag selectors compare the
// whole name, case included, and leave the root out. A pass that selects no element gives E_FAIL.
// A class match without the attribute to be set is passed over and does not spoil the S_OK of the
// others.
TEST(ThemeEngine, SelectorKinds) {
  const SelectorCase cases[] = {
      {"IdIsASubstring", {"btn", SVGSelectorId},
       R"(<svg id="btn" fill="a"><g id="btn2" fill="b"/><g id="mybtn" fill="c"/><g id="bt" fill="d"/></svg>)",
       R"(<svg id="btn" fill="X"><g id="btn2" fill="X"/><g id="mybtn" fill="X"/><g id="bt" fill="d"/></svg>)", S_OK},
      {"ClassIsASubstring", {"a b", SVGSelectorClass},
       R"(<svg><g class="a b" fill="a"/><g class="a" fill="b"/><g class="xa bx" fill="c"/></svg>)",
       R"(<svg><g class="a b" fill="X"/><g class="a" fill="b"/><g class="xa bx" fill="X"/></svg>)", S_OK},
      {"ClassSelectsOnlyWithTheAttribute", {"icon", SVGSelectorClass},
       R"(<svg class="icon" fill="a"><rect class="icon"/><rect class="big-icon" fill="c"/><rect fill="d"/></svg>)",
       R"(<svg class="icon" fill="X"><rect class="icon"/><rect class="big-icon" fill="X"/><rect fill="d"/></svg>)",
       S_OK},
      {"TagSelectsDescendantsInDocumentOrder", {"rect", SVGSelectorTag},
       R"(<rect fill="a"><g><rect fill="b"><rect fill="c"/></rect></g><circle fill="d"/></rect>)",
       R"(<rect fill="a"><g><rect fill="X"><rect fill="X"/></rect></g><circle fill="d"/></rect>)", S_OK},
      {"TagNeverSelectsTheRoot", {"rect", SVGSelectorTag}, R"(<rect fill="a"/>)", R"(<rect fill="a"/>)", E_FAIL},
      {"TagIsComparedExactly", {"Rect", SVGSelectorTag}, R"(<svg><rect fill="a"/></svg>)",
       R"(<svg><rect fill="a"/></svg>)", E_FAIL},
  };
  // Each case gets a set of its own, so no selector carries over to the next case.
  for (const SelectorCase& c : cases) {
    auto set = MakeSet({{c.selector, kMarkFill}});
    const Themed themed = ApplyTheme(c.svg, *set);
    EXPECT_EQ(themed.text, c.expected) << c.name;
    EXPECT_EQ(themed.result, c.result) << c.name;
  }
}

struct ModifierCase {
  const char* name;
  VyrPrintSVGModifier modifier;
  const char* element;  // the attributes of the one selected element
  const char* expected;
  HRESULT result;
};

// A modifier that finds nothing to change gives E_FAIL and leaves the text as it was, while a kind
// without effect gives S_OK. A style value is replaced from the colon to the semicolon: "fill:
// red; a:b" becomes "fill:green; a:b", losing the blank after the first colon but not the one
// after the semicolon. Scaling multiplies the leading number and keeps the rest: "1.5e1px" is 15,
// times 2 gives "30px". Text without a number counts as 0, and 1e300 times 1e10 is beyond a
// double, so it fails and stays.
TEST(ThemeEngine, ModifierKinds) {
  const ModifierCase cases[] = {
      {"AttributeValue", {"fill", "#00ff00", SVGModifierAttributeValue}, R"(fill="red")", R"(fill="#00ff00")", S_OK},
      {"AttributeIsNeverCreated", {"fill", "#00ff00", SVGModifierAttributeValue}, R"(stroke="red")",
       R"(stroke="red")", E_FAIL},
      {"AttributeNameIsExact", {"Fill", "blue", SVGModifierAttributeValue}, R"(fill="red")", R"(fill="red")", E_FAIL},
      {"StyleAttribute", {"", "fill:blue", SVGModifierStyleAttribute}, R"(style="stroke:red")",
       R"(style="fill:blue")", S_OK},
      {"StyleAttributeMustExist", {"", "fill:blue", SVGModifierStyleAttribute}, R"(fill="red")", R"(fill="red")",
       E_FAIL},
      {"StyleValue", {"stroke", "green", SVGModifierStyleValue}, R"(style="fill:red;stroke:blue")",
       R"(style="fill:red;stroke:green")", S_OK},
      {"StyleValueOfAMissingProperty", {"fill", "green", SVGModifierStyleValue}, R"(style="stroke:blue")",
       R"(style="stroke:blue")", E_FAIL},
      {"StyleValueKeepsBlanksAfterTheColon", {"fill", "green", SVGModifierStyleValue}, R"(style="fill: red; a:b")",
       R"(style="fill:green; a:b")", S_OK},
      // The name is a whole property: "color" is not the end of "stop-color".
      {"StyleValueMatchesAWholeProperty", {"color", "green", SVGModifierStyleValue},
       R"(style="stop-color:red; color:blue")", R"(style="stop-color:red; color:green")", S_OK},
      {"AttributeScale", {"stroke-width", "1.5", SVGModifierAttributeScale}, R"(stroke-width="2")",
       R"(stroke-width="3")", S_OK},
      {"AttributeScaleOfUnreadableText", {"stroke-width", "2", SVGModifierAttributeScale}, R"(stroke-width="thin")",
       R"(stroke-width="0")", S_OK},
      {"AttributeScaleBeyondTheDoubles", {"x", "1e10", SVGModifierAttributeScale}, R"(x="1e300")", R"(x="1e300")",
       E_FAIL},
      {"StyleScale", {"opacity", "2", SVGModifierStyleScale}, R"(style="opacity:0.5")", R"(style="opacity:1")", S_OK},
      // The unit of the value scaled stays.
      {"AttributeScaleKeepsTheUnit", {"width", "1", SVGModifierAttributeScale}, R"(width="2mm")",
       R"(width="2mm")", S_OK},
      {"StyleScaleKeepsThePercent", {"stroke-width", "2", SVGModifierStyleScale}, R"(style="stroke-width:50%")",
       R"(style="stroke-width:100%")", S_OK},
      {"AttributeScaleKeepsAnExponentsUnit", {"x", "2", SVGModifierAttributeScale}, R"(x="1.5e1px")",
       R"(x="30px")", S_OK},
      {"StyleScaleOfAMissingProperty", {"opacity", "2", SVGModifierStyleScale}, R"(style="fill:red")",
       R"(style="fill:red")", E_FAIL},
      {"NoKind", {"fill", "blue", SVGModifierNone}, R"(fill="red")", R"(fill="red")", S_OK},
      {"KindBeyondTheEnumeration", {"fill", "blue", static_cast<SVGModifierType>(9)}, R"(fill="red")",
       R"(fill="red")", S_OK},
      {"ComplexKindWithoutEffect", {"fill", 3.0, static_cast<SVGModifierComplexType>(2)}, R"(fill="red")",
       R"(fill="red")", S_OK},
  };
  for (const ModifierCase& c : cases) {
    // Only the rect has an id, so the case's attributes belong to the one element the selector can
    // find.
    auto set = MakeSet({{{"target", SVGSelectorId}, c.modifier}});
    const Themed themed = ApplyTheme(std::string(R"(<svg><rect id="target" )") + c.element + "/></svg>", *set);
    // The expected text has the same wrapper as the input, so a change to the id, the root or the
    // nesting fails the case too.
    EXPECT_EQ(themed.text, std::string(R"(<svg><rect id="target" )") + c.expected + "/></svg>") << c.name;
    EXPECT_EQ(themed.result, c.result) << c.name;
  }
}

// The modifiers of an element all run; one failing makes the element fail.
TEST(ThemeEngine, EveryModifierRunsAndAFailureIsReported) {
  // The style has a fill to replace, but the rect has no stroke attribute, so the first modifier
  // succeeds and the second fails. The green stays in the document although the result is E_FAIL:
  // a failing pass does not undo what it wrote.
  auto set = MakeSet({{{"t", SVGSelectorId}, {"fill", "green", SVGModifierStyleValue}},
                      {{"t", SVGSelectorId}, {"stroke", "blue", SVGModifierAttributeValue}}});
  const Themed themed = ApplyTheme(R"(<svg><rect id="t" style="fill:red"/></svg>)", *set);
  EXPECT_EQ(themed.text, R"(<svg><rect id="t" style="fill:green"/></svg>)");
  EXPECT_EQ(themed.result, E_FAIL);
}

// With nothing to apply, the pass succeeds and the document stays the same. A null root fails even
// for this empty set, so the root is checked whatever the set holds.
TEST(ThemeEngine, EmptySetAndNullRoot) {
  auto set = MakeSet({});
  const char* svg = R"(<svg><rect fill="red"/></svg>)";
  const Themed themed = ApplyTheme(svg, *set);
  EXPECT_EQ(themed.result, S_OK);
  EXPECT_EQ(themed.text, svg);
  EXPECT_EQ(set->Transform(VyrIDOMElement_var()), E_FAIL);
}

const VyrPrintSVGModifier kTheme128(128.0, SVGModifierComplexTheme);

// Puts the gradient into defs and the fill text into the style of the rect that the tests select
// by the id "t". The tests build input and expectation with it, so the referring rect has to come
// through unchanged.
std::string GradientDocument(const char* iGradient, const char* iFill) {
  return std::string("<svg><defs>") + iGradient + R"(</defs><rect id="t" style=")" + iFill + R"("/></svg>)";
}

struct ThemeCase {
  const char* name;
  const char* gradient;
  const char* fill;
  const char* expected;  // the gradient afterwards
  HRESULT result;
};

// The pass selects the rect but rewrites the gradient its fill refers to. The stops ff8000 and
// ffa040 have an average hue of about 0.0837; both turn by the same amount and become 00fdff and
// 40fdff, near half a turn. Each failing case expects its gradient back untouched, even where the
// first stop alone could have been shifted.
TEST(ThemeEngine, ThemeShiftsTheLinearGradientOfTheFill) {
  // Two stops of nearly the same hue but different saturation. After the shift the smallest
  // component is still 00 and 40 and the largest still ff, which shows that only the hue moved.
  // The offsets and the stop-opacity have to survive as well.
  const char* orange =
      R"(<linearGradient id="g1"><stop offset="0" style="stop-color:#ff8000"/><stop offset="1" style="stop-color:#ffa040;stop-opacity:1"/></linearGradient>)";
  const ThemeCase cases[] = {
      {"LinearGradient", orange, "fill:url(#g1);stroke:red",
       R"(<linearGradient id="g1"><stop offset="0" style="stop-color:#00fdff"/><stop offset="1" style="stop-color:#40fdff;stop-opacity:1"/></linearGradient>)",
       S_OK},
      // "fill-opacity" is not "fill"; the reference follows in its own declaration.
      {"FillAfterFillOpacity", orange, "fill-opacity:0.5;fill:url(#g1)",
       R"(<linearGradient id="g1"><stop offset="0" style="stop-color:#00fdff"/><stop offset="1" style="stop-color:#40fdff;stop-opacity:1"/></linearGradient>)",
       S_OK},
      {"RadialGradientIsLeftAlone",
       R"(<radialGradient id="g1"><stop style="stop-color:#ff8000"/></radialGradient>)", "fill:url(#g1)",
       R"(<radialGradient id="g1"><stop style="stop-color:#ff8000"/></radialGradient>)", E_FAIL},
      {"FillWithoutReference", orange, "fill:#ff0000", orange, E_FAIL},
      {"ReferenceToNoGradient", orange, "fill:url(#g)", orange, E_FAIL},
      // A stop of another colour form leaves the whole gradient as it was,
      // never "stop-color:r" followed by digits.
      {"StopOfAnotherColourForm",
       R"(<linearGradient id="g1"><stop style="stop-color:#ff8000"/><stop style="stop-color:red"/></linearGradient>)",
       "fill:url(#g1)",
       R"(<linearGradient id="g1"><stop style="stop-color:#ff8000"/><stop style="stop-color:red"/></linearGradient>)",
       E_FAIL},
      {"StopWithoutStyle",
       R"(<linearGradient id="g1"><stop style="stop-color:#ff8000"/><stop stop-color="#ffa040"/></linearGradient>)",
       "fill:url(#g1)",
       R"(<linearGradient id="g1"><stop style="stop-color:#ff8000"/><stop stop-color="#ffa040"/></linearGradient>)",
       E_FAIL},
      {"GradientWithoutStops", R"(<linearGradient id="g1"/>)", "fill:url(#g1)", R"(<linearGradient id="g1"/>)",
       E_FAIL},
      // The form the ICC pass writes: the ICC colour follows the new digits.
      {"StopsWithAnIccColour",
       R"x(<linearGradient id="g1"><stop style="stop-color:#ff8000 icc-color(P,1.00,0.50,0.00)"/><stop style="stop-color:#ffa040"/></linearGradient>)x",
       "fill:url(#g1)",
       R"x(<linearGradient id="g1"><stop style="stop-color:#00fdff icc-color(P,0.00,0.99,1.00)"/><stop style="stop-color:#40fdff"/></linearGradient>)x",
       S_OK},
      {"AnIccColourWithSomethingAfterIt",
       R"x(<linearGradient id="g1"><stop style="stop-color:#ff8000 icc-color(P,1,0,0) x"/></linearGradient>)x",
       "fill:url(#g1)",
       R"x(<linearGradient id="g1"><stop style="stop-color:#ff8000 icc-color(P,1,0,0) x"/></linearGradient>)x", E_FAIL},
  };
  // The text is compared for failing cases too, since a gradient changed in part would be worse
  // than one left alone. In the ICC case the numbers follow the new digits: fd is 253, and 253 /
  // 255 gives the 0.99.
  for (const ThemeCase& c : cases) {
    auto set = MakeSet({{{"t", SVGSelectorId}, kTheme128}});
    const Themed themed = ApplyTheme(GradientDocument(c.gradient, c.fill), *set);
    EXPECT_EQ(themed.text, GradientDocument(c.expected, c.fill)) << c.name;
    EXPECT_EQ(themed.result, c.result) << c.name;
  }
}

// url(#g1) is the gradient g1, not the g10 that comes first.
TEST(ThemeEngine, TheReferenceNamesAWholeIdentifier) {
  // Identifiers in references are compared whole, unlike id selectors, which also match a part. A
  // search for the text "g1" would stop at g10, which is why that gradient stands first.
  auto set = MakeSet({{{"t", SVGSelectorId}, kTheme128}});
  const Themed themed = ApplyTheme(
      GradientDocument(R"(<linearGradient id="g10"><stop style="stop-color:#ff8000"/></linearGradient>)"
                       R"(<linearGradient id="g1"><stop style="stop-color:#ff8000"/></linearGradient>)",
                       "fill:url(#g1)"),
      *set);
  EXPECT_EQ(themed.result, S_OK);
  // Only the old colour is looked for: it must still be there in g10 and be gone from g1. The new
  // digits are covered by the table of theme cases.
  EXPECT_NE(themed.text.find(R"(id="g10"><stop style="stop-color:#ff8000"/>)"), std::string::npos) << themed.text;
  EXPECT_EQ(themed.text.find(R"(id="g1"><stop style="stop-color:#ff8000"/>)"), std::string::npos) << themed.text;
}

// Rewriting to fixed values is stable; a scale applies again each time.
TEST(ThemeEngine, RunningTwice) {
  // Holds the stroke width as an attribute and the stroke as a style property, so the fixed values
  // and the scale can both work on the same snippet.
  const std::string svg = R"(<svg><rect id="t" fill="red" stroke-width="2" style="fill:red;stroke:blue"/></svg>)";
  auto values = MakeSet({{{"t", SVGSelectorId}, {"fill", "blue", SVGModifierAttributeValue}},
                         {{"t", SVGSelectorId}, {"stroke", "green", SVGModifierStyleValue}}});
  // Both calls start from the same text and use the same set, so this also needs Transform to
  // leave the set as it was.
  EXPECT_EQ(ApplyTheme(svg, *values, 2).text, ApplyTheme(svg, *values, 1).text);
  auto scale = MakeSet({{{"t", SVGSelectorId}, {"stroke-width", "1.5", SVGModifierAttributeScale}}});
  // The second run scales the result of the first: 2 * 1.5 = 3, then 3 * 1.5 = 4.5.
  EXPECT_NE(ApplyTheme(svg, *scale, 2).text.find(R"(stroke-width="4.5")"), std::string::npos);

  // A second hue shift to the same target finds the average there already.
  auto theme = MakeSet({{{"t", SVGSelectorId}, kTheme128}});
  // Colours are stored as whole bytes, so the average after the first run can lie slightly off the
  // target. Equal texts show that the small shift left over does not move any digit.
  const std::string gradient = GradientDocument(
      R"(<linearGradient id="g"><stop style="stop-color:#ff8000"/><stop style="stop-color:#ffa040"/></linearGradient>)",
      "fill:url(#g)");
  const Themed twice = ApplyTheme(gradient, *theme, 2);
  EXPECT_EQ(twice.result, S_OK);
  EXPECT_EQ(twice.text, ApplyTheme(gradient, *theme, 1).text);
}

// Each Transform writes the rewritten document into the folder the
// variable names.
TEST(ThemeEngine, DiagnosticDumpWhenTheFolderIsNamed) {
  const std::filesystem::path folder = VyrTempPath("theme-dump");
  // A dump left behind by an earlier run would make the check that no file exists fail.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path dump = folder / "WyxMarkerModifiedTemplate.svg";
  auto set = MakeSet({{{"t", SVGSelectorId}, {"fill", "blue", SVGModifierAttributeValue}}});

  // The variable may be set already in the environment the tests run in, so it is cleared before
  // checking that no dump is written without it.
  ASSERT_EQ(unsetenv("ZEL_QPT_OUT"), 0);
  ApplyTheme(R"(<svg><rect id="t" fill="red"/></svg>)", *set);
  EXPECT_FALSE(std::filesystem::exists(dump));

  // The last argument lets setenv replace an existing value. Both setenv and unsetenv are POSIX
  // calls, not standard C++.
  ASSERT_EQ(setenv("ZEL_QPT_OUT", folder.c_str(), 1), 0);
  const Themed themed = ApplyTheme(R"(<svg><rect id="t" fill="red"/></svg>)", *set);
  // A folder that does not exist is no failure of the pass.
  ASSERT_EQ(setenv("ZEL_QPT_OUT", (folder / "missing").c_str(), 1), 0);
  EXPECT_EQ(ApplyTheme(R"(<svg><rect id="t" fill="red"/></svg>)", *set).result, S_OK);
  // The environment belongs to the process, so without this the passes of later tests would try to
  // write dumps as well.
  unsetenv("ZEL_QPT_OUT");

  // If the dump was not written, the stream reads nothing and the comparisons below fail on an
  // empty text.
  std::ifstream in(dump);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), R"(<svg><rect id="t" fill="blue"/></svg>)");
  EXPECT_EQ(written.str(), themed.text);
  std::filesystem::remove_all(folder);
}

// The walk of an id or class selector keeps no stack per level.
TEST(ThemeEngine, DeepDocumentsAreWalked) {
  // A walk that called itself for each level would need 50000 nested calls here and could run out
  // of stack. Parsing and writing the snippet go through the same depth.
  constexpr int kDepth = 50000;
  std::string svg;
  for (int i = 0; i < kDepth; ++i) svg += "<g>";
  // The only element with a class sits at the very bottom, so the fill changes only if the walk
  // gets all the way down.
  svg += R"(<rect class="deep" fill="red"/>)";
  for (int i = 0; i < kDepth; ++i) svg += "</g>";
  auto set = MakeSet({{{"deep", SVGSelectorClass}, kMarkFill}});
  const Themed themed = ApplyTheme(svg, *set);
  EXPECT_EQ(themed.result, S_OK);
  EXPECT_NE(themed.text.find(R"(<rect class="deep" fill="X"/>)"), std::string::npos);
}

// The interpreter runs the pass before the model is built.
TEST(ThemeEngine, InterpretUsesTheRewrittenDocument) {
  const char* svg = R"(<svg width="10" height="10"><rect class="a" width="5" height="5" fill="#ff0000"/></svg>)";
  VyrIDOMElement_var root = VyrParseDom(svg);
  // The set is declared before the interpreter and so outlives it, which matters because the
  // interpreter is handed a plain pointer.
  auto set = MakeSet({{{"a", SVGSelectorClass}, {"fill", "#0000ff", SVGModifierAttributeValue}}});
  VyrMMediaSVGInterpreter interpreter(root);
  EXPECT_EQ(interpreter.SetTransformations(set.Get()), S_OK);
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  // Interpret takes the address of a pointer, but the test reads the model it created itself. The
  // drawing therefore has to go into the object passed in, not into a new one.
  VyrPrtModel* pModel = model.Get();
  ASSERT_EQ(interpreter.Interpret(&pModel), S_OK);
  VyrTestResult result;
  result.model = model;
  const std::string json = VyrRootsJson(result);
  // Blue has to be there and red has to be gone: had the model been built before the pass, it
  // would still hold the red of the source.
  EXPECT_NE(json.find("[0,0,255]"), std::string::npos) << json;
  EXPECT_EQ(json.find("[255,0,0]"), std::string::npos) << json;
}

}  // namespace

namespace {

// The pass stops at its work limit, keeps what it wrote, and Interpret
// reads the document so far with E_BOUNDS.
TEST(ThemeEngine, WorkPastTheLimitStopsThePass) {
  auto set = MakeSet({{{"a", SVGSelectorClass}, {"fill", std::string(100, 'x').c_str(), SVGModifierAttributeValue}}});
  std::string svg = "<svg>";
  // Ten matching elements, which with the root make the eleven that are visited.
  for (int i = 0; i < 10; ++i) svg += R"(<rect class="a" fill="red" width="1" height="1"/>)";
  svg += "</svg>";
  VyrIDOMElement_var root = VyrParseDom(svg);
  // Has to exist before Transform runs, so that it catches the check reported there.
  VyrCheckCapture checks;
  // Eleven elements visited, then three values of 100 bytes.
  EXPECT_EQ(set->Transform(root, 11 + 350), E_BOUNDS);
  EXPECT_TRUE(checks.Has("work <= maxWork"));
  const std::string text = VyrWriteDom(root);
  // With the quotes included, a match is a whole attribute value and each rewritten fill counts
  // once.
  const std::string written = "\"" + std::string(100, 'x') + "\"";
  std::size_t rewritten = 0;
  for (std::size_t at = text.find(written); at != std::string::npos; at = text.find(written, at + 1)) ++rewritten;
  // Visits and bytes written share one budget of 361. After three values 11 + 300 = 311 is spent;
  // a fourth would bring it to 411, so it is not written.
  EXPECT_EQ(rewritten, 3u);

  VyrTestOptions options;
  options.theme = set.Get();
  // The same limit, this time given by name through the interpreter's options, has to stop the
  // pass at the same kind of point.
  ASSERT_TRUE(VyrSetSVGLimit(options.limits, "theme-work", 11 + 350));
  VyrTestResult result = VyrInterpretSnippet(svg, options);
  EXPECT_EQ(result.result, E_BOUNDS);
  // All ten rects are in the model, the rewritten ones and the rest alike: stopping the pass cuts
  // short the rewriting, not the reading.
  EXPECT_EQ(result.Root()->GetChildArray().size(), 10u);
  EXPECT_EQ(set->Transform(VyrParseDom(svg)), S_OK);  // the default leaves room
}

}  // namespace
