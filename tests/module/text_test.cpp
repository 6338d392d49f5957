/*
 * Interprets text snippets and checks the tree of text elements they produce: positions, shifts,
 * directions, paint, font, measured advance and white space. Interpret wraps a snippet in a 200 by
 * 100 drawing, TextAt and ChildText step to elements inside the result, and Layout and
 * ChildStrings flatten a tree into values that can be compared. A string that is alone in its text
 * stays on the text element, while strings mixed with other nodes become child elements, the runs.
 * The white-space function and the text handler are also called directly, without a drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "font/VyrFont.h"
#include "parsing/MMParsingTools.h"
#include "text/SVGTextContent.h"

// The text handler: positions, spans, runs and the white-space rule.

namespace {

// The y axis is not turned by default, so coordinates read back as written. The size of 200 by 100
// is what percentages and turned y values in the expectations are computed from.
VyrTestResult Interpret(const std::string& iBody, bool iClockwise = false) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  return VyrInterpretSnippet(R"(<svg width="200" height="100">)" + iBody + "</svg>", options);
}

// Null when the root is missing or the child is not a text, so tests assert on it before they look
// inside.
const VyrPrtTextElt* TextAt(const VyrTestResult& iResult, int iIndex = 0) {
  const VyrPrtImageElt* pRoot = iResult.Root();
  return pRoot ? VyrDynamicCast<VyrPrtTextElt>(pRoot->GetChild(iIndex)) : nullptr;
}

// Accepts a null parent, so lookups can be chained without a check at each step.
const VyrPrtTextElt* ChildText(const VyrPrtTextElt* ipText, int iIndex) {
  return ipText ? VyrDynamicCast<VyrPrtTextElt>(ipText->GetChild(iIndex)) : nullptr;
}

// The strings of the element's children, "<span>" for a span with children.
std::vector<std::string> ChildStrings(const VyrPrtTextElt* ipText) {
  // A null element gives the same empty list as a text without children.
  std::vector<std::string> strings;
  for (int i = 0; ipText && i < ipText->GetChildCount(); ++i) {
    const VyrPrtTextElt* pChild = ChildText(ipText, i);
    // A child of another type is marked instead of skipped, so the number and order of children
    // still count in the comparison.
    if (!pChild) strings.push_back("(not text)");
    else strings.push_back(pChild->GetChildCount() ? "<span>" : pChild->GetText().Str());
  }
  return strings;
}

// One value in each list and a single string leave nothing to split, so the string sits on the
// element and no run is made.
TEST(Text, PositionShiftAndLoneTextGoOnTheElement) {
  VyrTestResult result = Interpret(R"(<text x="10" y="20" dx="3" dy="4">Hello</text>)");
  const VyrPrtTextElt* pText = TextAt(result);
  ASSERT_NE(pText, nullptr);
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(pText->GetText().Str(), "Hello");
  EXPECT_EQ(pText->GetChildCount(), 0);
  EXPECT_EQ(pText->GetPosition().x, 10);
  EXPECT_EQ(pText->GetPosition().y, 20);
  EXPECT_EQ(pText->GetShift().x, 3);
  EXPECT_EQ(pText->GetShift().y, 4);
  EXPECT_EQ(pText->PositionUndefined(), 0);
  EXPECT_EQ(pText->InlineDisplay(), 0);
}

// On the turned axis a position y becomes 100 - y: the default 0 gives 100 and 30 gives 70. A
// shift only changes its sign, so dy 5 becomes -5. Percentages use the drawing's size: 10% of 200
// is 20 and 50% of 100 is 50.
TEST(Text, PositionsDefaultAndTurnWithTheAxis) {
  struct Case {
    const char* body;
    bool clockwise;
    double x, y, dy;
    // Stays 0 in these rows, since a text without x or y is still placed at the drawing's origin.
    int undefined;
  } cases[] = {
      {"<text>a</text>", false, 0, 0, 0, 0},
      {"<text>a</text>", true, 0, 100, 0, 0},
      {R"(<text y="30" dy="5">a</text>)", true, 0, 70, -5, 0},
      {R"(<text x="10%" y="50%">a</text>)", false, 20, 50, 0, 0},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(c.body, c.clockwise);
    const VyrPrtTextElt* pText = TextAt(result);
    ASSERT_NE(pText, nullptr) << c.body;
    EXPECT_DOUBLE_EQ(pText->GetPosition().x, c.x) << c.body;
    EXPECT_DOUBLE_EQ(pText->GetPosition().y, c.y) << c.body;
    EXPECT_DOUBLE_EQ(pText->GetShift().y, c.dy) << c.body;
    EXPECT_EQ(pText->PositionUndefined(), c.undefined) << c.body;
  }
}

// One coordinate is enough to define a position: the span with x="9" counts as placed, while the
// bare span and the plain string before it do not.
TEST(Text, SpansWithoutAPositionFollowWhatPrecedesThem) {
  VyrTestResult result = Interpret(R"(<text x="5">a<tspan>b</tspan><tspan x="9">c</tspan></text>)");
  const VyrPrtTextElt* pText = TextAt(result);
  ASSERT_NE(pText, nullptr);
  // The loose "a" takes a place among the children as well, so the two spans are children 1 and 2.
  ASSERT_EQ(pText->GetChildCount(), 3);
  EXPECT_EQ(ChildText(pText, 0)->PositionUndefined(), 1);  // a run
  EXPECT_EQ(ChildText(pText, 1)->PositionUndefined(), 1);
  EXPECT_EQ(ChildText(pText, 1)->InlineDisplay(), 1);
  EXPECT_EQ(ChildText(pText, 1)->GetText().Str(), "b");
  EXPECT_EQ(ChildText(pText, 2)->PositionUndefined(), 0);
  EXPECT_EQ(ChildText(pText, 2)->GetPosition().x, 9);
}

// An element as "placement'own text'[children]": "(x,y)" for a position
// ("_" for a coordinate the position leaves to the text before it, nothing
// for an undefined position), "+dx,dy" for a shift, "@deg" for a direction.
std::string Layout(const VyrPrtTextElt* ipText) {
  if (!ipText) return "(not text)";
  auto number = [](double iValue) {
    char buffer[32];
    // Directions pass through float radians, so the value is rounded to hundredths; %g then drops
    // trailing zeros and 15 degrees prints as "15".
    std::snprintf(buffer, sizeof buffer, "%g", std::round(iValue * 100.0) / 100.0);
    return std::string(buffer);
  };
  std::string layout;
  if (!ipText->PositionUndefined()) {
    // The mode tells which coordinate the element sets itself. A span with only x="10" prints as
    // "(10,_)", one with only y="40" as "(_,40)".
    const int mode = ipText->GetPositionMode();
    layout += "(" + (mode == VyrPrtTextPositionY ? "_" : number(ipText->GetPosition().x)) + "," +
              (mode == VyrPrtTextPositionX ? "_" : number(ipText->GetPosition().y)) + ")";
  }
  // Both parts are printed as soon as one is not zero: dx="3" alone gives "+3,0".
  if (ipText->GetShift().x != 0 || ipText->GetShift().y != 0)
    layout += "+" + number(ipText->GetShift().x) + "," + number(ipText->GetShift().y);
  // A direction of zero prints nothing, so rotate="0" and no rotation look alike in the result.
  if (const float direction = ipText->GetTextAttributes().GetDirection(); direction != 0.0f)
    layout += "@" + number(direction * VyrRadianToDegree);
  if (!ipText->GetText().IsEmpty()) layout += "'" + ipText->GetText().Str() + "'";
  if (ipText->GetChildCount() > 0) {
    layout += "[";
    // Children are separated by one blank. A child with nothing to show prints as nothing, which
    // is why the row with an empty span expects two blanks between 'a' and 'b'.
    for (int i = 0; i < ipText->GetChildCount(); ++i) layout += (i ? " " : "") + Layout(ChildText(ipText, i));
    layout += "]";
  }
  return layout;
}

// Each character takes the values of the lists that reach it; a run starts
// wherever a character gets a position of its own or is turned.
TEST(TextLayout, CharactersTakeTheirListValuesAndRunsSplitWhereTheyDo) {
  // The first row traced: a takes 40,50 with shift 1,3 and 15 degrees; b takes 50,60 with shift
  // 2,4 and 25 degrees. For c only x has a third item, so it gets 60, leaves y open and repeats
  // the last rotation, 25. The empty span inherits that rotation too.
  struct Case {
    const char* name;
    // Lists count characters through the whole text, spans included. With x="10 20 30" over a and
    // a span bc, b gets 20 and c gets 30. If the span has x="7", b takes 7, and c, beyond the end
    // of that list, falls back to the text's 30.
    const char* body;
    // A character without a value of its own stays in the run before it: x="1 2" over abc keeps
    // 'a' on the element and puts 'bc' in one run at 2.
    const char* layout;
  } cases[] = {
      {"lists give each character its values, rotate's last value the rest",
       R"(<text x="40 50 60" y="50,60" dx="1 2" dy="3 4" rotate="15 25">abc<tspan/></text>)",
       "(40,50)+1,3[@15'a' (50,60)+2,4@25'b' (60,_)@25'c' @25]"},
      {"a lone text splits into its own text and runs", R"(<text x="1 2" y="5">abc</text>)",
       "(1,5)'a'[(2,_)'bc']"},
      {"commas and blanks both separate, an unreadable item ends the list", R"(<text x="1,  2 ,3 zz 9">abcde</text>)",
       "(1,0)'a'[(2,_)'b' (3,_)'cde']"},
      {"a span's characters take the text's values", R"(<text x="10 20 30">a<tspan>bc</tspan></text>)",
       "(10,0)['a' (20,_)'b'[(30,_)'c']]"},
      {"a span's own list wins over the text's", R"(<text x="10 20 30">a<tspan x="7">bc</tspan></text>)",
       "(10,0)['a' (7,_)'b'[(30,_)'c']]"},
      {"a span that starts the text takes the position and shift, the text the coordinates",
       R"(<text x="5 6" dx="2"><tspan><tspan y="3">ab</tspan></tspan></text>)", "(5,3)[[(5,3)+2,0'a'[(6,_)'b']]]"},
      {"the multi-line idiom keeps y and moves by dy",
       R"(<text x="10" y="20">one<tspan x="10" dy="15">two</tspan><tspan x="10" dy="15">three</tspan></text>)",
       "(10,20)['one' (10,_)+0,15'two' (10,_)+0,15'three']"},
      {"a span with only y keeps x", R"(<text x="10" y="20">a<tspan y="40">b</tspan></text>)",
       "(10,20)['a' (_,40)'b']"},
      {"a span with only a shift follows", R"(<text>a<tspan dx="3">b</tspan></text>)", "(0,0)['a' +3,0'b']"},
      {"an empty span takes no position", R"(<text>a<tspan x="50" dx="4"/>b</text>)", "(0,0)['a'  'b']"},
      {"rotate turns the element's own characters one by one", R"(<text rotate="30">Hi</text>)",
       "(0,0)@30'H'[@30'i']"},
      {"a span without rotate takes its ancestor's",
       R"(<text rotate="30">a<tspan>b<tspan rotate="-90">c</tspan></tspan>d</text>)",
       "(0,0)[@30'a' @30[@30'b' @-90'c'] @30'd']"},
      {"an unturned character after turned ones starts a run", R"(<text rotate="10 0 0">abc</text>)",
       "(0,0)@10'a'['bc']"},
  };
  // Where nested spans start the text, the outer element shows the same (5,3) as the innermost
  // span, although y="3" is written on the latter. The shift of 2 appears once only, on the span
  // that holds the character.
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(c.body);
    EXPECT_EQ(Layout(TextAt(result)), c.layout) << c.name;
  }
}

// The first text element of the drawing, inside groups too.
const VyrPrtTextElt* FirstText(const VyrPrtNodeTreeElt* ipContainer) {
  // Searches depth first in document order. A child that is no container casts to null, and the
  // recursive call then returns null at once.
  for (int i = 0; ipContainer && i < ipContainer->GetChildCount(); ++i) {
    const VyrPrtGraphicPrimitiveElt* pChild = ipContainer->GetChild(i);
    if (const auto* pText = VyrDynamicCast<VyrPrtTextElt>(pChild)) return pText;
    if (const VyrPrtTextElt* pText = FirstText(VyrDynamicCast<VyrPrtNodeTreeElt>(pChild))) return pText;
  }
  return nullptr;
}

// Character-data sections are character data, and "xml:space" comes from
// the nearest element that has one.
TEST(TextLayout, CharacterDataSectionsAndInheritedSpaceHandling) {
  // Plain text and sections next to each other join into one string, so "x", " & y" and "z" need
  // no runs; a span beside them makes the joined string a run. The last row shows an inner
  // "default" winning over the group's "preserve".
  struct Case {
    const char* body;
    const char* layout;
  } cases[] = {
      {"<text><![CDATA[a<b]]></text>", "(0,0)'a<b'"},
      {"<text>x<![CDATA[ & y]]>z</text>", "(0,0)'x & yz'"},
      {"<text>a<![CDATA[b]]><tspan>c</tspan></text>", "(0,0)['ab' 'c']"},
      {R"(<g xml:space="preserve"><text>  c  </text></g>)", "(0,0)'  c  '"},
      {R"(<text xml:space="preserve"><tspan>  d  </tspan></text>)", "(0,0)['  d  ']"},
      {R"(<g xml:space="preserve"><text xml:space="default">  e  </text></g>)", "(0,0)'e'"},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(c.body);
    // FirstText is used here because some rows put the text inside a group, where TextAt would
    // find no text.
    EXPECT_EQ(Layout(FirstText(result.Root())), c.layout) << c.body;
  }
}

// The font service measures each string of its own in the text's font and
// size; the letter spacing follows each character.
TEST(Text, OwnStringsRecordTheirMeasuredAdvance) {
  // Measuring needs a font on the machine, so the test is skipped where there is none.
  if (VyrFont::sGetFontCount() == 0) GTEST_SKIP() << "fontconfig lists no font";
  VyrTestResult result = Interpret(R"(<text font-family="sans-serif" font-size="20">ab</text>)"
                                   R"(<text font-family="sans-serif" font-size="40">abab</text>)"
                                   R"(<text font-family="sans-serif" font-size="20" letter-spacing="3">ab</text>)"
                                   R"(<text font-family="sans-serif" font-size="20">a<tspan>b</tspan></text>)");
  const double ab = TextAt(result, 0)->GetAdvance();
  // The bounds are wide because the advance depends on which font the machine supplies for
  // sans-serif.
  EXPECT_GT(ab, 10.0);
  EXPECT_LT(ab, 40.0);
  // Twice the size and twice the letters give four times the advance.
  EXPECT_NEAR(TextAt(result, 1)->GetAdvance(), 4 * ab, 1e-9);
  // The spacing of 3 is added after both characters, the last one included, which makes 6.
  EXPECT_NEAR(TextAt(result, 2)->GetAdvance(), ab + 6, 1e-9);
  const VyrPrtTextElt* pSplit = TextAt(result, 3);
  EXPECT_EQ(pSplit->GetAdvance(), -1.0);  // no string of its own
  // Each run records only its own part, and the parts add up to the advance of the unsplit string.
  EXPECT_NEAR(ChildText(pSplit, 0)->GetAdvance() + ChildText(pSplit, 1)->GetAdvance(), ab, 1e-9);
  VyrTestResult unknown = Interpret(R"(<text font-size="20">ab</text>)");
  EXPECT_EQ(TextAt(unknown)->GetAdvance(), -1.0);  // no font
}

// The span's size and fill hold for "b" only; "c" must return to the values that "a" had. Colours
// are compared by table index, so equal indices stand for the same colour entry.
TEST(Text, RunsTakeThePaintAndFontStateWhereTheyStand) {
  VyrTestResult result =
      Interpret(R"(<text fill="red" font-size="20">a<tspan style="font-size:30" fill="blue">b</tspan>c</text>)");
  const VyrPrtTextElt* pText = TextAt(result);
  ASSERT_NE(pText, nullptr);
  ASSERT_EQ(pText->GetChildCount(), 3);
  const VyrPrtTextElt* pSpan = ChildText(pText, 1);
  EXPECT_EQ(ChildText(pText, 0)->GetTextAttributes().GetHeight(), 20);
  EXPECT_EQ(pSpan->GetTextAttributes().GetHeight(), 30);
  EXPECT_EQ(ChildText(pText, 2)->GetTextAttributes().GetHeight(), 20);
  EXPECT_EQ(ChildText(pText, 0)->GetFillAttributes().GetFillColorIndex(),
            ChildText(pText, 2)->GetFillAttributes().GetFillColorIndex());
  EXPECT_NE(pSpan->GetFillAttributes().GetFillColorIndex(),
            ChildText(pText, 0)->GetFillAttributes().GetFillColorIndex());
}

// Without preserve, "a\n\tb\r" loses its newline and carriage return and the tab becomes a blank:
// "a b". With preserve, each becomes a blank, but the pair \r\n counts once, so "a\tb\nc\r\n" ends
// in a single blank.
TEST(TextWhiteSpace, PiecesAreNormalisedByTheirPlaceAndSpaceHandling) {
  struct Case {
    const char* name;
    const char* text;
    // As the rows show, the flags say in order that the piece is the first, that it is the last,
    // that its blanks are preserved, and that its outer ends may be trimmed. Trimming touches the
    // start of a first piece and the end of a last one.
    SVGTextPiece piece;
    const char* expected;
  } cases[] = {
      {"blanks collapse and the ends go", "  Hello   world  ", {true, true, false, true}, "Hello world"},
      {"preserve keeps every blank", "  Hello   world  ", {true, true, true, true}, "  Hello   world  "},
      {"preserve turns tab and newline into blanks", "a\tb\nc\r\n", {true, true, true, true}, "a b c "},
      {"newlines go, tabs become blanks", "a\n\tb\r", {true, true, false, true}, "a b"},
      {"a first piece keeps its trailing blank", " P ", {true, false, false, true}, "P "},
      {"a last piece keeps its leading blank", " R ", {false, true, false, true}, " R"},
      {"a span keeps its ends", "  Q  ", {true, true, false, false}, " Q "},
      {"blanks only", "   ", {true, true, false, true}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SVGNormaliseTextPiece(c.text, c.piece), c.expected) << c.name;
}

// The first run loses its leading blank and the last its trailing one. The span keeps both, so
// blanks on either side of a span border are not merged.
TEST(TextWhiteSpace, RunsOfATextLoseOnlyTheOuterBlanks) {
  VyrTestResult result = Interpret("<text> P <tspan> Q </tspan> R </text>");
  const VyrPrtTextElt* pText = TextAt(result);
  EXPECT_EQ(ChildStrings(pText), (std::vector<std::string>{"P ", " Q ", " R"}));
  EXPECT_EQ(ChildText(pText, 1)->GetText().Str(), " Q ");

  VyrTestResult preserved = Interpret(R"(<text xml:space="preserve">  Hello   world  </text>)");
  ASSERT_NE(TextAt(preserved), nullptr);
  EXPECT_EQ(TextAt(preserved)->GetText().Str(), "  Hello   world  ");
}

// Unsupported children and comments add no text and no error, but they still divide the string
// around them: a comment between a and b leaves two runs. A desc has the same effect, so the "e"
// after it is a run and not the element's own text.
TEST(Text, OtherChildrenContributeNothing) {
  struct Case {
    const char* body;
    std::vector<std::string> runs;
    const char* text;
  } cases[] = {
      {"<text>a<textPath>zz</textPath><tref/>b</text>", {"a", "b"}, ""},
      {"<text><!-- note --></text>", {}, ""},
      {"<text>a<!-- note -->b</text>", {"a", "b"}, ""},
      {"<text><desc>d</desc>e</text>", {"e"}, ""},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(c.body);
    const VyrPrtTextElt* pText = TextAt(result);
    ASSERT_NE(pText, nullptr) << c.body;
    EXPECT_EQ(ChildStrings(pText), c.runs) << c.body;
    EXPECT_EQ(pText->GetText().Str(), c.text) << c.body;
    EXPECT_EQ(result.result, 0) << c.body;
  }
}

// Spans are not counted as texts, and element names are case-sensitive, so the capital TEXT adds
// nothing. That leaves the first text and the one in the group.
TEST(Text, TextsAndDescriptionsAreCounted) {
  VyrTestResult result =
      Interpret("<text>a<tspan>b</tspan></text><g><text><desc>about</desc>c</text></g><TEXT>not counted</TEXT>");
  // Only a part is searched for, because the statistics hold other entries too.
  EXPECT_NE(result.StatisticsText().find("Text count = 2"), std::string::npos) << result.StatisticsText();
  EXPECT_NE(result.StatisticsText().find("Description count = 1"), std::string::npos) << result.StatisticsText();
  const VyrPrtGraphicPrimitiveElt* pGroup = result.Root()->GetChild(1);
  ASSERT_NE(pGroup, nullptr);
  const auto* pText = VyrDynamicCast<VyrPrtTextElt>(VyrDynamicCast<VyrPrtNodeTreeElt>(pGroup)->GetChild(0));
  ASSERT_NE(pText, nullptr);
  EXPECT_EQ(pText->GetDescription().Str(), "about");
}

// Four numbers are read as x, y, width and height. A list that is too short still gives a box, the
// 200 by 100 viewport, whereas a missing attribute gives none.
TEST(Text, ViewBoxGivesTheClippingBox) {
  struct Case {
    const char* body;
    bool hasBox;
    std::vector<double> box;
  } cases[] = {
      {R"(<text viewBox="1 2 30 40">a</text>)", true, {1, 2, 30, 40}},
      {R"(<text viewBox="1 2">a</text>)", true, {0, 0, 200, 100}},  // the viewport where it does not read
      {"<text>a</text>", false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    VyrTestResult result = Interpret(c.body);
    ASSERT_NE(TextAt(result), nullptr) << c.body;
    // The zeros matter for the row without a box, which expects to read them after the call.
    double x = 0, y = 0, width = 0, height = 0;
    EXPECT_EQ(TextAt(result)->GetClippingBox(x, y, width, height), c.hasBox) << c.body;
    EXPECT_EQ(std::vector<double>({x, y, width, height}), c.box) << c.body;
  }
}

// The rect sets no paint of its own, so its draw style shows the state that the text before it
// left behind.
TEST(Text, TheStyleIsRestoredAfterTheText) {
  VyrTestResult result = Interpret(R"(<text fill="red" font-size="40">a</text><rect width="1" height="1"/>)");
  const auto* pRect = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(1));
  ASSERT_NE(pRect, nullptr);
  EXPECT_EQ(pRect->GetDrawStyle(), 6);
}

// Spans recurse without the dispatch, so their nesting is bounded too.
TEST(Text, DeeplyNestedSpansStopAtTheNestingLimit) {
  // The closing tags match the opening ones, so the snippet is well formed and only its depth is
  // unusual.
  std::string body = "<text>";
  for (int i = 0; i < 5000; ++i) body += "<tspan>";
  body += "deep";
  for (int i = 0; i < 5000; ++i) body += "</tspan>";
  body += "</text>";
  VyrTestResult result = Interpret(body);
  ASSERT_NE(TextAt(result), nullptr);
  int depth = 0;
  // Counts the text element itself as the first level and follows the first child until there is
  // none that is a text.
  for (const VyrPrtTextElt* pSpan = TextAt(result); pSpan; pSpan = ChildText(pSpan, 0)) ++depth;
  // The two bounds are loose on purpose of the check: the depth must be cut below the 5000
  // written, yet ordinary nesting must survive, whatever the exact limit is.
  EXPECT_LT(depth, 5000);
  EXPECT_GT(depth, 10);
}

// A text inside a definition is written with the unset markers and takes
// the paint and font of the place that references it.
TEST(Text, ReferencedTextsCompleteFromTheirReference) {
  // The text in defs has no size, paint or anchor, so these must come from the group around the
  // use element. The dump may then hold no marker any more and must show the group's values:
  // height 30, and 40 for the anchor "end".
  VyrTestResult result = VyrInterpretSnippet(
      R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="200" height="100">)"
      R"(<defs><text id="t" x="1">a<tspan>b</tspan></text></defs>)"
      R"(<g font-size="30" fill="red" text-anchor="end"><use xlink:href="#t"/></g></svg>)");
  const std::string json = VyrRootsJson(result);
  EXPECT_EQ(json.find(R"("height":-1)"), std::string::npos) << json;
  EXPECT_EQ(json.find(R"("anchor":12)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("height":30)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("anchor":40)"), std::string::npos) << json;
}

// Calls the handler directly with one wrong argument in each row. It must return -1 and report the
// check that names that argument.
TEST(Text, MissingArgumentsAreReported) {
  SVGParserContext context;
  VyrIDOMElement_var element;
  ASSERT_GE(MMParsingTools::BuildParser("<text>a</text>", "SVG", element), 0);
  auto sText = VyrPrtEltFactory::Get().Create<VyrPrtTextElt>();
  auto sRect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  auto sGroup = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  struct Case {
    VyrIDOMElement_var element;
    VyrPrtGraphicPrimitiveElt* text;
    VyrPrtGraphicPrimitiveElt* parent;
    // The name that the captured report must contain.
    const char* check;
  } cases[] = {
      {{}, sText.Get(), sGroup.Get(), "ispTextElement"},
      {element, nullptr, sGroup.Get(), "iopGPTextElt"},
      {element, sRect.Get(), sGroup.Get(), "iopGPTextElt"},  // not a text element
      {element, sText.Get(), nullptr, "iopGPParentElt"},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so a report from an earlier row cannot satisfy a later one.
    VyrCheckCapture capture;
    EXPECT_EQ(SVGHandleText(context, c.element, c.text, c.parent, nullptr), -1) << c.check;
    EXPECT_TRUE(capture.Has(c.check)) << c.check;
  }
  // Two rows pass this element together with another bad argument; a refused call must not have
  // written text into it.
  EXPECT_TRUE(sText->GetText().IsEmpty());
}

// Each search finds its fragment anywhere in the dump and does not tie it to an element: the
// position belongs to the text, while the string "a" and the undefined position belong to its
// children.
TEST(Text, TheDumpShowsTheRuns) {
  VyrTestResult result = Interpret(R"(<text x="4" text-anchor="middle" fill="red">a<tspan>b</tspan></text>)");
  const std::string json = VyrRootsJson(result);
  EXPECT_NE(json.find(R"("class":"VyrPrtTextElt")"), std::string::npos);
  EXPECT_NE(json.find(R"("text":"a")"), std::string::npos);
  EXPECT_NE(json.find(R"("position":[4,0])"), std::string::npos);
  EXPECT_NE(json.find(R"("anchor":36)"), std::string::npos);
  EXPECT_NE(json.find(R"("positionUndefined":1)"), std::string::npos);
}

}  // namespace
