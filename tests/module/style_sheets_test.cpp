/*
 * Checks the CSS cascade at two levels. The first applies the style sheet pass to a parsed DOM
 * alone and reads back what it left in one element's style and presentation attributes. The others
 * interpret whole documents and read colours, statistics and reported checks from the resulting
 * model. The DOM level relies on ids to find its element, the model level on the position of a
 * child under the root, where style elements take no place.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "VyrTestDom.h"
#include "VyrTestSupport.h"
#include "css/SVGStyleSheets.h"

namespace {

// The body is pasted in as raw markup, so cases can carry CDATA sections and several style
// elements. They quote attributes with single quotes to stay readable inside C++ strings.
std::string Document(const std::string& iBody) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">" + iBody + "</svg>";
}

// The element of that id below ispRoot (or ispRoot itself).
VyrIDOMElement_var FindById(const VyrIDOMElement_var& ispRoot, const std::string& iId) {
  VyrIDOMNodeList_var list;
  std::int32_t length = 0;
  // A failed call, a null list and a failed count all end in a null element, so callers have to
  // test the result before using it.
  if (ispRoot->getElementsByTagName("*", list) < 0 || !list || list->getLength(length) < 0) return {};
  for (std::int32_t i = 0; i < length; ++i) {
    VyrIDOMNode_var node;
    list->item(i, node);
    VyrIDOMElement_var element = VyrCastTo<VyrIDOMElement>(node);
    VyrUnicodeString id;
    // Only VYR_DOM_OK counts here, while the calls above accept any non-negative result: an
    // element whose id is not read with that exact code is passed over.
    if (element && element->getAttribute("id", id) == VYR_DOM_OK && id.Str() == iId) return element;
  }
  return {};
}

// An attribute's value after the pass, "(none)" when absent.
std::string AttributeOf(const VyrIDOMElement_var& ispElement, const char* iName) {
  bool has = false;
  VyrUnicodeString value;
  // Presence is asked first so that an absent attribute and an empty one read differently:
  // "(none)" against "". A null element also gives "(none)".
  if (!ispElement || ispElement->hasAttribute(iName, has) < 0 || !has) return "(none)";
  ispElement->getAttribute(iName, value);
  return value.Str();
}

// Each row looks at both places a declaration can end up: the style attribute, and one
// presentation attribute that the pass may remove, rewrite or leave alone.
struct CascadeCase {
  const char* name;
  const char* body;       ///< inside the svg; the element looked at has id "e"
  const char* style;      ///< its "style" after the pass
  const char* attribute;  ///< the attribute looked at
  const char* value;      ///< its value after the pass
};

TEST(StyleSheetPass, CascadesSheetsWithPresentationAndStyleAttributes) {
  // Example: in AttributeStaysWhenStyleAttributeWins the sheet sets stroke and fill, but the
  // element's own fill:green wins. Only stroke:red is added to the style, and fill='blue' stays
  // because no sheet value replaced it. Where the sheet does win, as with fill-opacity, the
  // attribute goes. Visibility takes the other way: its value is written to the attribute and the
  // style stays absent. Expected styles are compared as text, so their order matters: color
  // precedes fill, and -x-note follows fill although it was written first.
  const CascadeCase cases[] = {
      {"IdBeatsType", "<style>rect{fill:red} #e{fill:green}</style><rect id='e'/>", "fill:green", "fill", "(none)"},
      {"LaterRuleWinsAtEqualSpecificity", "<style>.x{fill:red} .y{fill:green}</style><rect id='e' class='y x'/>",
       "fill:green", "fill", "(none)"},
      {"MoreSpecificWinsWhateverTheOrder", "<style>g rect{fill:red} rect{fill:blue}</style><g><rect id='e'/></g>",
       "fill:red", "fill", "(none)"},
      {"StyleAttributeBeatsSheet", "<style>rect{fill:red}</style><rect id='e' style='fill:blue'/>", "fill:blue",
       "fill", "(none)"},
      {"ImportantSheetBeatsStyleAttribute", "<style>rect{fill:red !important}</style><rect id='e' style='fill:blue'/>",
       "fill:red !important", "fill", "(none)"},
      {"ImportantStyleAttributeBeatsImportantSheet",
       "<style>rect{fill:red !important}</style><rect id='e' style='fill:blue !important'/>", "fill:blue !important",
       "fill", "(none)"},
      {"SheetReplacesPresentationAttribute", "<style>rect{fill-opacity:1}</style><rect id='e' fill-opacity='0.5'/>",
       "fill-opacity:1", "fill-opacity", "(none)"},
      {"AttributeStaysWhenStyleAttributeWins",
       "<style>rect{stroke:red;fill:red}</style><rect id='e' fill='blue' style='fill:green'/>",
       "fill:green;stroke:red", "fill", "blue"},
      {"IgnoredStylePropertyBecomesAttribute", "<style>rect{visibility:hidden}</style><rect id='e' visibility='visible'/>",
       "(none)", "visibility", "hidden"},
      {"ColourComesBeforeCurrentColor", "<style>rect{fill:currentColor;color:red}</style><rect id='e'/>",
       "color:red;fill:currentColor", "color", "(none)"},
      {"UnknownPropertiesPassThrough", "<style>rect{-x-note:1;fill:red}</style><rect id='e'/>", "fill:red;-x-note:1",
       "fill", "(none)"},
      {"ValueWithSemicolonIsLeftOut", "<style>rect{font-family:'a;b';fill:red}</style><rect id='e'/>", "fill:red",
       "fill", "(none)"},
      {"CdataAndLaterSheetsCount",
       "<style><![CDATA[rect{fill:red}]]></style><defs><style>rect{fill:green}</style></defs><rect id='e'/>",
       "fill:green", "fill", "(none)"},
      {"TypeTextCssInAnyCase", "<style type='TEXT/CSS'>rect{fill:red}</style><rect id='e'/>", "fill:red", "fill",
       "(none)"},
      {"OtherTypesAreIgnored", "<style type='text/x-other'>rect{fill:red}</style><rect id='e' fill='blue'/>", "(none)",
       "fill", "blue"},
      {"MediaAttributeOfOtherMedium", "<style media='print'>rect{fill:red}</style><rect id='e'/>", "(none)", "fill",
       "(none)"},
      {"UnmatchedElementIsUntouched", "<style>circle{fill:red}</style><rect id='e' style='fill:red /*x*/'/>",
       "fill:red /*x*/", "fill", "(none)"},
      {"EmptyStyleElement", "<style/><rect id='e' style='fill:red'/>", "fill:red", "fill", "(none)"},
  };
  for (const CascadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row, opened before parsing, keeps one row's reports out of the next.
    VyrCheckCapture capture;
    VyrIDOMElement_var root = VyrParseDom(Document(c.body));
    // The pass changes the DOM in place, so the element is looked up and read afterwards.
    SVGApplyStyleSheets(root, VyrSVGMedium::Screen, VyrSVGLimits());
    VyrIDOMElement_var element = FindById(root, "e");
    // Without this stop a missing element would read as "(none)", which many rows expect, and they
    // would pass for the wrong reason.
    ASSERT_TRUE(element);
    EXPECT_EQ(AttributeOf(element, "style"), c.style);
    EXPECT_EQ(AttributeOf(element, c.attribute), c.value);
    // Ignored types, other media and left-out values are ordinary input: none of them may report a
    // check.
    EXPECT_TRUE(capture.Reports().empty());
  }
}

// The fill, or with iStroke the stroke, of the root's child iChild as sRGB bytes.
std::array<int, 3> PaintOf(const VyrTestResult& iResult, int iChild, bool iStroke = false) {
  VyrPrtImageElt* pImage = iResult.Root();
  // Minus one lies outside the byte range, so a missing root, child, shape or colour can never
  // equal an expected colour. The index is only bounded from above; iChild must not be negative.
  if (!pImage || pImage->GetChildCount() <= iChild) return {-1, -1, -1};
  const auto* pShape = VyrDynamicCast<VyrPrtBaseShapeElt>(pImage->GetChild(iChild));
  if (!pShape) return {-1, -1, -1};
  // Shapes hold an index, not a colour, and it has to be looked up in the table of the same root
  // image.
  const std::uint32_t index =
      iStroke ? pShape->GetStrokeAttributes().GetStrokeColorIndex() : pShape->GetFillAttributes().GetFillColorIndex();
  unsigned char r = 0, g = 0, b = 0;
  if (!pImage->GetColorTable()->GetColour(index, r, g, b)) return {-1, -1, -1};
  return {r, g, b};
}

// Class st0 is set twice with equal specificity, the second time for print only, so the medium
// alone decides between red and blue.
constexpr char kIllustratorDocument[] =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<!-- Generator: an illustration program -->\n"
    "<svg version='1.1' id='Layer_1' xmlns='http://www.w3.org/2000/svg' x='0px' y='0px' viewBox='0 0 100 50'>\n"
    "<style type='text/css'>\n"
    "\t.st0{fill:#E30613;}\n"
    "\t.st1{fill:none;stroke:#1D1D1B;stroke-width:2;stroke-miterlimit:10;}\n"
    "\t@media print { .st0{fill:#0000FF;} }\n"
    "</style>\n"
    "<rect x='0' y='0' class='st0' width='40' height='40'/>\n"
    "<circle class='st1' cx='70' cy='20' r='15'/>\n"
    "</svg>\n";

TEST(StyleSheetPass, IllustratorClassesDrawTheirColours) {
  const VyrTestResult result = VyrInterpretSnippet(kIllustratorDocument);
  ASSERT_EQ(result.result, S_OK);
  EXPECT_EQ(PaintOf(result, 0), (std::array<int, 3>{0xE3, 0x06, 0x13}));
  EXPECT_EQ(PaintOf(result, 1, true), (std::array<int, 3>{0x1D, 0x1D, 0x1B}));
  const auto* pCircle = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(1));
  ASSERT_TRUE(pCircle);
  EXPECT_EQ(pCircle->GetStrokeAttributes().GetStrokeWidth(), 2.0);
  EXPECT_EQ(pCircle->GetDrawStyle(), 8);  // stroked, not filled
  // The print rule counts neither as applied nor as dropped: only st0 and st1 are counted.
  EXPECT_EQ(result.StatisticsText(),
            "Circle count = 1\nRectangle count = 1\nStyle rules applied = 2\nStyle rules dropped = 0");

  // For print the later st0 rule takes part as well and wins by order, giving blue.
  VyrTestOptions print;
  print.medium = VyrSVGMedium::Print;
  EXPECT_EQ(PaintOf(VyrInterpretSnippet(kIllustratorDocument, print), 0), (std::array<int, 3>{0, 0, 0xFF}));

  // With sheets off the classes mean nothing: the fill is the default black, and both style lines
  // disappear from the statistics.
  VyrTestOptions off;
  off.styleSheets = false;
  const VyrTestResult plain = VyrInterpretSnippet(kIllustratorDocument, off);
  EXPECT_EQ(PaintOf(plain, 0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(plain.StatisticsText(), "Circle count = 1\nRectangle count = 1");
}

TEST(StyleSheetPass, ImportIsNotFollowedAndCounted) {
  const VyrTestResult result = VyrInterpretSnippet(
      Document("<style>@import url(other.css); rect{fill:#00FF00} rect:unknown{fill:red}</style><rect/>"));
  EXPECT_TRUE(result.HasCheck("sheet.skippedImports == 0"));
  EXPECT_EQ(PaintOf(result, 0), (std::array<int, 3>{0, 0xFF, 0}));
  // The two dropped are the import and the rule with the unknown pseudo-class; the rule between
  // them still applies.
  EXPECT_EQ(result.StatisticsText(), "Rectangle count = 1\nStyle rules applied = 1\nStyle rules dropped = 2");
}

TEST(StyleAttribute, ReadsCommentsAndImportance) {
  // No sheet is involved here. The fourth row shows that an important declaration holds against a
  // later plain one, the fifth that comments may stand even between a function's arguments.
  const std::pair<const char*, std::array<int, 3>> cases[] = {
      {"fill:red !important", {255, 0, 0}},
      {"fill:red /* note */", {255, 0, 0}},
      {"/*x*/fill:red", {255, 0, 0}},
      {"fill:#0000FF !important; fill:red", {0, 0, 255}},
      {"fill:/* a */ rgb(0, /* b */ 255, 0)", {0, 255, 0}},
  };
  for (const auto& [style, colour] : cases) {
    const VyrTestResult result = VyrInterpretSnippet(Document("<rect style='" + std::string(style) + "'/>"));
    EXPECT_EQ(PaintOf(result, 0), colour) << style;
  }
}

TEST(StyleSheetPass, SecondInterpretGivesTheSameModel) {
  VyrIDOMElement_var root = VyrParseDom(Document(
      "<style>rect{fill:red !important;visibility:hidden} .a{fill:blue}</style>"
      "<rect class='a' style='fill:green' fill='black'/>"));
  // Both runs share one interpreter and one DOM, so anything the first run leaves behind that
  // alters the cascade would show as a difference in the second.
  VyrMMediaSVGInterpreter interpreter(root);
  std::string first, second;
  for (std::string* pJson : {&first, &second}) {
    VyrTestResult result;
    // Each run fills a new model owned by its result; Interpret only receives the address of a
    // borrowed pointer.
    result.model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* model = result.model.Get();
    ASSERT_EQ(interpreter.Interpret(&model), S_OK);
    *pJson = VyrRootsJson(result);
  }
  EXPECT_EQ(first, second);
}

TEST(StyleSheetPass, HostileSheetsAreCutAndTheDocumentIsStillInterpreted) {
  std::string rules;
  for (int i = 0; i < 100000; ++i) rules += ".c" + std::to_string(i) + "{fill:red}";
  // Only the last of the 100000 rules matches this class, so a black fill proves that the rule was
  // cut.
  VyrTestResult result = VyrInterpretSnippet(Document("<style>" + rules + "</style><rect class='c99999'/>"));
  EXPECT_EQ(result.result, S_OK);
  EXPECT_TRUE(result.HasCheck("styleRules <= limits.maxStyleRules"));
  EXPECT_EQ(PaintOf(result, 0), (std::array<int, 3>{0, 0, 0}));

  // 16 MB: the rule cut by the limit is dropped, the one before it applies.
  std::string large = "rect{fill:red} g{";
  while (large.size() < (16u << 20)) large += "stroke-width:1;";
  // The g rule is never closed and fills the rest of the text, leaving the rect rule as the only
  // complete one.
  result = VyrInterpretSnippet(Document("<style>" + large + "</style><rect/>"));
  EXPECT_EQ(result.result, S_OK);
  EXPECT_TRUE(result.HasCheck("styleSheetBytes <= limits.maxStyleSheetBytes"));
  EXPECT_EQ(PaintOf(result, 0), (std::array<int, 3>{255, 0, 0}));

  // No g here has a rect above it, so the long selector can never match, yet 100 nested levels
  // offer a great many ways to try. The limit of 1000 steps ends that search.
  std::string nested, closing;
  for (int i = 0; i < 100; ++i) nested += "<g>", closing += "</g>";
  VyrTestOptions options;
  options.limits.maxStyleMatchSteps = 1000;
  result = VyrInterpretSnippet(
      Document("<style>rect g g g g g g g g g g g g g g g g{fill:red} g{stroke:red}</style>" + nested + closing),
      options);
  EXPECT_EQ(result.result, S_OK);
  EXPECT_TRUE(result.HasCheck("styleMatchSteps <= limits.maxStyleMatchSteps"));

  // Starting from fresh options keeps the lowered step limit out of this case.
  options = {};
  // "rect" takes 4 bytes and fits; "rect.long-name" takes 14 and exceeds the limit. The red fill
  // shows that the short rule survives.
  options.limits.maxSelectorBytes = 8;
  result = VyrInterpretSnippet(Document("<style>rect{fill:red} rect.long-name{fill:blue}</style><rect/>"), options);
  EXPECT_TRUE(result.HasCheck("selectorBytes <= limits.maxSelectorBytes"));
  EXPECT_EQ(PaintOf(result, 0), (std::array<int, 3>{255, 0, 0}));
}

TEST(StyleSheetPass, LimitsAreSetByName) {
  // Four different values, so that a name tied to the wrong field would be noticed.
  VyrSVGLimits limits;
  EXPECT_TRUE(VyrSetSVGLimit(limits, "style-bytes", 1));
  EXPECT_TRUE(VyrSetSVGLimit(limits, "style-rules", 2));
  EXPECT_TRUE(VyrSetSVGLimit(limits, "selector-bytes", 3));
  EXPECT_TRUE(VyrSetSVGLimit(limits, "style-match-steps", 4));
  EXPECT_EQ(limits.maxStyleSheetBytes, 1u);
  EXPECT_EQ(limits.maxStyleRules, 2u);
  EXPECT_EQ(limits.maxSelectorBytes, 3u);
  EXPECT_EQ(limits.maxStyleMatchSteps, 4u);
  VyrSVGMedium medium = VyrSVGMedium::Screen;
  EXPECT_TRUE(VyrParseSVGMedium("print", medium));
  EXPECT_EQ(medium, VyrSVGMedium::Print);
  // An unknown medium returns false and leaves the output as it was: still Print, not reset to
  // Screen.
  EXPECT_FALSE(VyrParseSVGMedium("tv", medium));
  EXPECT_EQ(medium, VyrSVGMedium::Print);
}

}  // namespace
