/*
 * Checks the rewriting of SVG colours into icc-color values, and the colours that real ICC
 * profiles then give. The tests climb in three steps: single texts go through one
 * VyrICCinSVGHelper method, small DOM trees go through the pass and are compared as written text,
 * and whole drawings go through VyrMMediaSVGInterpreter. In the last step the profile is first
 * written to a temporary file, and the result is read back from the colour table of the model.
 * Failed checks are collected by a VyrCheckCapture, which has to exist before the call it
 * observes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "VyrICCinSVGHelper.h"
#include "VyrMMediaSVGInterpreter.h"
#include "VyrTestIccProfiles.h"
#include "VyrTestDom.h"
#include "VyrTestSupport.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"

namespace {

// The document after the whole pass with the profile file name.
std::string AfterPass(const VyrIDOMElement_var& ispRoot, const char* ipProfile = "AdobeRGB1998.icc") {
  // The result of Run is dropped here, so callers judge the pass by the tree and by the captured
  // checks. The tree is changed in place, which lets a caller go on inspecting ispRoot after the
  // text has been taken.
  VyrICCinSVGHelper().Run(ispRoot, VyrUnicodeString(ipProfile));
  return VyrWriteDom(ispRoot);
}

// The return code of getAttribute is not looked at; a failed lookup shows up as a text that
// differs from the one the caller expects.
std::string Attribute(const VyrIDOMElement_var& ispElement, const char* ipName) {
  VyrUnicodeString value;
  ispElement->getAttribute(ipName, value);
  return value.Str();
}

// The handle stays null when there is no child element, so callers assert on it before they read
// attributes.
VyrIDOMElement_var FirstChildElement(const VyrIDOMElement_var& ispElement) {
  VyrIDOMElement_var child;
  ispElement->getFirstElementChild(child);
  return child;
}

// Shared by the tests of single colours and of whole style texts. A negative result means that the
// caller keeps its own text, so output then repeats input.
struct Rewrite {
  const char* input;
  int result;
  const char* output;  // what the caller writes back (the input when result < 0)
};

TEST(IccColourValue, AppendsTheColourAsProfileComponents) {
  // Bytes are divided by 255 and written with two decimals: gray is 128 / 255 = 0.50, the 8 of
  // "#f80" doubles to 0x88 = 136 and gives 0.53, and 300 / 255 gives 1.18 because nothing is
  // clamped. The original text stays in front unchanged, so the trailing blank of " rgb( 0, 128,
  // 255 ) " leaves two blanks before icc-color.
  const Rewrite cases[] = {
      {"red", 1, "red icc-color(AdobeRGB1998,1.00,0.00,0.00)"},
      {"gray", 1, "gray icc-color(AdobeRGB1998,0.50,0.50,0.50)"},
      {"#f80", 1, "#f80 icc-color(AdobeRGB1998,1.00,0.53,0.00)"},
      {"#FF8800", 1, "#FF8800 icc-color(AdobeRGB1998,1.00,0.53,0.00)"},
      {" rgb( 0, 128, 255 ) ", 1, " rgb( 0, 128, 255 )  icc-color(AdobeRGB1998,0.00,0.50,1.00)"},
      {"rgb(100%,50%,0%)", 1, "rgb(100%,50%,0%) icc-color(AdobeRGB1998,1.00,0.50,0.00)"},
      // Components are not reduced to bytes.
      {"rgb(300,0,0)", 1, "rgb(300,0,0) icc-color(AdobeRGB1998,1.18,0.00,0.00)"},
      {"none", -1, "none"},
      {"currentColor", -1, "currentColor"},
      {"url(#g)", -1, "url(#g)"},
      {"inherit", -1, "inherit"},
      {"#ff880", -1, "#ff880"},
      {"#gg0000", -1, "#gg0000"},
      {"rgb(1,2)", -1, "rgb(1,2)"},
      {"rgb(-1,2,3)", -1, "rgb(-1,2,3)"},
      // A value that already carries an ICC colour is left as it is, the
      // rgb form included.
      {"red icc-color(AdobeRGB1998,1.00,0.00,0.00)", -1, "red icc-color(AdobeRGB1998,1.00,0.00,0.00)"},
      {"rgb(1,2,3) icc-color(p,0.00,0.01,0.01)", -1, "rgb(1,2,3) icc-color(p,0.00,0.01,0.01)"},
  };
  VyrICCinSVGHelper helper;
  for (const Rewrite& c : cases) {
    VyrUnicodeString value(c.input);
    // The same string is passed as input and as output. The method therefore has to finish reading
    // before it writes, and must leave the text alone when it returns -1.
    EXPECT_EQ(helper.GetNewColorValue(value, VyrUnicodeString("AdobeRGB1998"), value), c.result) << c.input;
    EXPECT_EQ(value.Str(), c.output) << c.input;
  }
}

TEST(IccColourValue, ParsingRemovesTheBlanksOfTheTextGiven) {
  VyrICCinSVGHelper helper;
  // ParseColorString edits the string it is given, whereas the rewritten values above keep their
  // blanks. Code that still needs the text as written has to parse a copy.
  VyrUnicodeString value(" rgb ( 1, 2, 3 ) ");
  unsigned red = 0, green = 0, blue = 0;
  EXPECT_EQ(helper.ParseColorString(value, red, green, blue), 1);
  EXPECT_EQ(value.Str(), "rgb(1,2,3)");
  // 1 + 2 + 3: the components come back as the numbers written, not as fractions of 255.
  EXPECT_EQ(red + green + blue, 6u);
}

TEST(IccStyleValue, RewritesEveryColourPropertyOrNone) {
  // One colour that cannot be converted, such as currentColor or a url, fails the whole style, so
  // a half-converted text is never handed back. "none" is different: GetNewColorValue answers -1
  // for it, yet here it is kept and the other properties are still converted. Property names match
  // in either case and keep their spelling, and a declaration without a colon, like "bogus", is
  // carried along.
  const Rewrite cases[] = {
      {"fill:red; stroke:blue", 1,
       "fill:red icc-color(AdobeRGB1998,1.00,0.00,0.00);stroke:blue icc-color(AdobeRGB1998,0.00,0.00,1.00)"},
      {"fill:none;stroke:red", 1, "fill:none;stroke:red icc-color(AdobeRGB1998,1.00,0.00,0.00)"},
      {"fill:currentColor;stroke:red", -1, "fill:currentColor;stroke:red"},
      {"fill:url(#g);stroke:red", -1, "fill:url(#g);stroke:red"},
      // Empty declarations are dropped, as the style step skips them.
      {";fill:red;;stroke:blue;", 1,
       "fill:red icc-color(AdobeRGB1998,1.00,0.00,0.00);stroke:blue icc-color(AdobeRGB1998,0.00,0.00,1.00)"},
      // Nothing to rewrite: the text stays as written.
      {" opacity: 0.5 ;; fill:none", 1, " opacity: 0.5 ;; fill:none"},
      {"opacity: 0.5 ; Stop-Color:#fff ; flood-color:black;lighting-color:white;bogus", 1,
       "opacity:0.5;Stop-Color:#fff icc-color(AdobeRGB1998,1.00,1.00,1.00);flood-color:black "
       "icc-color(AdobeRGB1998,0.00,0.00,0.00);lighting-color:white icc-color(AdobeRGB1998,1.00,1.00,1.00);bogus"},
  };
  VyrICCinSVGHelper helper;
  for (const Rewrite& c : cases) {
    VyrUnicodeString style(c.input), rewritten;
    const int result = helper.UpdateStyleValue(style, VyrUnicodeString("AdobeRGB1998"), rewritten);
    EXPECT_EQ(result, c.result) << c.input;
    // After a negative result rewritten is not read; what counts then is that the input style is
    // still as it was, since that is the text a caller keeps.
    EXPECT_EQ(result >= 0 ? rewritten.Str() : style.Str(), c.output) << c.input;
  }
}

TEST(IccPass, InsertsTheProfileFirstAndRewritesBelowTheRoot) {
  // The fill of the root shows that the pass starts below it. The rect carries a convertible
  // attribute next to a style that is refused, which shows that the two are decided separately.
  const VyrIDOMElement_var root = VyrParseDom(
      R"(<svg fill="red"><g stroke="gray"><rect fill="red" style="fill:currentColor;stroke:red"/></g>)"
      R"(<linearGradient><stop stop-color="#00f"/></linearGradient></svg>)");
  EXPECT_EQ(AfterPass(root),
            "<svg fill=\"red\"><defs>\n\t\t<color-profile name=\"AdobeRGB1998\" local=\"./AdobeRGB1998.icc\"/>\n\t</defs>"
            "<g stroke=\"gray icc-color(AdobeRGB1998,0.50,0.50,0.50)\">"
            "<rect fill=\"red icc-color(AdobeRGB1998,1.00,0.00,0.00)\" style=\"fill:currentColor;stroke:red\"/></g>"
            "<linearGradient><stop stop-color=\"#00f icc-color(AdobeRGB1998,0.00,0.00,1.00)\"/></linearGradient>"
            "</svg>");
  // A second run adds a second definition but changes no colour.
  const std::string once = VyrWriteDom(root);
  // Only the walk is repeated, without inserting a definition, so the whole text can be compared.
  // The colours hold still because a value that already has an icc-color gives -1. The copied
  // handle refers to the same tree, which is why writing root would show any change.
  VyrIDOMElement_var same = root;
  VyrICCinSVGHelper().BrowseTree(same, VyrUnicodeString("AdobeRGB1998"));
  EXPECT_EQ(VyrWriteDom(root), once);
}

TEST(IccPass, LeavesADocumentWithoutColoursAsItWas) {
  // Holds things a careless walk could touch: a comment, text content that reads like a style, and
  // a style with odd blanks but no colour. The source is compared with the output of VyrWriteDom,
  // so it must be spelled the way that function writes.
  const std::string svg = R"(<svg><!-- note --><g id="a"><text x="1">fill:red</text><rect width="2" style="opacity: 0.5 ;;"/></g></svg>)";
  const VyrIDOMElement_var root = VyrParseDom(svg);
  VyrIDOMElement_var walk = root;
  VyrICCinSVGHelper().BrowseTree(walk, VyrUnicodeString("p"));
  EXPECT_EQ(VyrWriteDom(root), svg);
}

TEST(IccPass, NamesTheProfileAfterTheFileAndKeepsAPathAsGiven) {
  struct Case {
    const char* file;
    const char* name;
    const char* location;
  };
  // The name is the file name without its folders, cut at the first dot after the first character:
  // "print.v2.icm" gives "print", while the leading dot of ".x.icc" stays and becomes "_2E". The
  // underscore is escaped too, as "_5F"; otherwise "a,b.icc" and "a_2Cb.icc" would both be named
  // "a_2Cb". The location keeps the raw spelling and gains "./" when it has no folder.
  const Case cases[] = {
      {"AdobeRGB1998.icc", "AdobeRGB1998", "./AdobeRGB1998.icc"},
      {"print.v2.icm", "print", "./print.v2.icm"},
      {"/opt/profiles/my.profiles/Coated.icc", "Coated", "/opt/profiles/my.profiles/Coated.icc"},
      // Bytes outside letters, digits and "-" are written as "_" and their code.
      {"Swapped Primaries.icc", "Swapped_20Primaries", "./Swapped Primaries.icc"},
      {"a,b.icc", "a_2Cb", "./a,b.icc"},
      {".x.icc", "_2Ex", "./.x.icc"},
      {"a_2Cb.icc", "a_5F2Cb", "./a_2Cb.icc"},
      {"p;stroke:lime;x.icc", "p_3Bstroke_3Alime_3Bx", "./p;stroke:lime;x.icc"},
      {"line\nbreak.icc", "line_0Abreak", "./line\nbreak.icc"},
      {"caf\xC3\xA9.icc", "caf_C3_A9", "./caf\xC3\xA9.icc"},
  };
  for (const Case& c : cases) {
    const VyrIDOMElement_var root = VyrParseDom("<svg><rect/></svg>");
    AfterPass(root, c.file);
    // The first element should be the inserted defs and its first child the profile. Had nothing
    // been inserted, the rect would be found instead, which has no children, and the assertion
    // below would stop the case.
    const VyrIDOMElement_var profile = FirstChildElement(FirstChildElement(root));
    ASSERT_TRUE(profile) << c.file;
    EXPECT_EQ(Attribute(profile, "name"), c.name);
    EXPECT_EQ(Attribute(profile, "local"), c.location);
  }
}

// A file name that cannot be written into the document changes nothing,
// after a failed check.
TEST(IccPass, RefusesFileNamesTheDocumentCannotHold) {
  // A control character that XML cannot hold, a byte that never occurs in UTF-8, and a path that
  // ends without a file name.
  for (const char* file : {"bad\x01.icc", "bad\xFF.icc", "/opt/p/"}) {
    const std::string svg = R"(<svg><rect fill="red"/></svg>)";
    const VyrIDOMElement_var root = VyrParseDom(svg);
    VyrCheckCapture checks;
    AfterPass(root, file);
    // The red fill must survive as well: the name is checked before any change, so a refusal
    // leaves neither a definition nor colours that refer to a missing one.
    EXPECT_EQ(VyrWriteDom(root), svg) << file;
    EXPECT_TRUE(checks.Has("the profile file name can be written into the document")) << file;
  }
}

// Quotes, "<" and "&" in the name or location stay inside the attribute:
// the definition parses and holds nothing else.
TEST(IccPass, EscapesTheNameAndLocationOfTheDefinition) {
  VyrIDOMElement_var defs;
  // Calling the method directly matters, because the pass would turn these characters into "_"
  // codes first. The "&amp;" in the name has to come back as those five characters, not as a
  // single "&".
  const VyrUnicodeString name("a\"/><script/><x y=\"&amp;<"), location("./p'q\"&.icc");
  ASSERT_GE(VyrICCinSVGHelper().CreateDefsNodeWithColorProfile(name, location, defs), 0);
  const VyrIDOMElement_var profile = FirstChildElement(defs);
  ASSERT_TRUE(profile);
  EXPECT_EQ(Attribute(profile, "name"), name.Str());
  EXPECT_EQ(Attribute(profile, "local"), location.Str());
  std::int32_t count = 0;
  EXPECT_GE(profile->getAttributeCount(count), 0);
  // Markup that escaped from an attribute would show as a third attribute here or as a sibling
  // element below.
  EXPECT_EQ(count, 2);
  VyrIDOMElement_var next;
  profile->getNextElementSibling(next);
  EXPECT_FALSE(next);
}

TEST(IccPass, WalksDeepDocumentsWithoutRecursion) {
  std::string svg = "<svg>";
  // Deep enough that a walk using a stack frame for each level would risk running out of stack.
  // The only colour sits at the very bottom, so finding it rewritten proves that the walk went all
  // the way down.
  constexpr int kDepth = 20000;
  for (int i = 0; i < kDepth; ++i) svg += "<g>";
  svg += "<rect fill=\"red\"/>";
  for (int i = 0; i < kDepth; ++i) svg += "</g>";
  svg += "</svg>";
  const VyrIDOMElement_var root = VyrParseDom(svg);
  ASSERT_TRUE(root);
  VyrIDOMElement_var walk = root;
  VyrICCinSVGHelper().BrowseTree(walk, VyrUnicodeString("p"));
  VyrIDOMNodeList_var rects;
  VyrIDOMNode_var rect;
  ASSERT_GE(root->getElementsByTagName("rect", rects), 0);
  ASSERT_GE(rects->item(0, rect), 0);
  EXPECT_EQ(Attribute(VyrCastTo<VyrIDOMElement>(rect), "fill"), "red icc-color(p,1.00,0.00,0.00)");
}

TEST(IccPass, RegistersWithTheObjectModel) {
  VyrICCinSVGHelper helper;
  EXPECT_STREQ(helper.ClassName(), "VyrICCinSVGHelper");
  EXPECT_TRUE(helper.IsA("VyrICCinSVGHelper"));
  EXPECT_TRUE(helper.IsAKindOf("VyrBaseUnknown"));
  EXPECT_EQ(helper.CreateItself(), nullptr);
}

// Interpretation with the ICC mode and real profiles.
struct IccInterpretation {
  std::vector<VyrCheckReport> checks;
  // Starts as a failure, so a run that never got as far as Interpret cannot pass for a good one.
  HRESULT result = E_FAIL;
  VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());

  bool HasCheck(const std::string& iExpression) const {
    return std::ranges::any_of(checks, [&](const VyrCheckReport& iReport) { return iReport.expression == iExpression; });
  }
  // The fill of the root's first child as sRGB bytes.
  std::array<int, 3> FirstFill() const {
    // A shape stores its fill as an index, which has meaning only in the colour table of its own
    // root. When a step on the way fails, -1 is returned for the three values; no byte can equal
    // it, so the comparison in the test fails instead of the helper crashing.
    VyrPrtImageElt* pImage = model->GetImageElt(0);
    if (!pImage || pImage->GetChildCount() == 0) return {-1, -1, -1};
    const auto* pShape = VyrDynamicCast<VyrPrtBaseShapeElt>(pImage->GetChild(0));
    unsigned char r = 0, g = 0, b = 0;
    if (!pShape || !pImage->GetColorTable()->GetColour(pShape->GetFillAttributes().GetFillColorIndex(), r, g, b))
      return {-1, -1, -1};
    return {r, g, b};
  }
};

// The document is written next to the profiles, as vyrsvg would read it.
IccInterpretation Interpret(const std::string& iSvg, const std::string& iIccProfile,
                            VyrSVGResourcePolicy iPolicy = VyrSVGResourcePolicy::Any) {
  IccInterpretation run;
  // Created before the document is parsed, so failed checks from parsing are reported along with
  // those from interpretation.
  VyrCheckCapture capture;
  // The drawing is interpreted from the string; the file gives SetCurrentPath a real place, next
  // to which bare profile names are looked up.
  const std::string path = VyrWriteTempFile("drawing.svg", iSvg);
  VyrIDOMElement_var root = VyrParseDom(iSvg);
  VyrMMediaSVGInterpreter interpreter(root);
  interpreter.SetCurrentPath(VyrUnicodeString(path));
  interpreter.SetResourcePolicy(iPolicy);
  // An empty name leaves the ICC mode off, which is how a test reaches the profiles that a
  // document declares itself.
  if (!iIccProfile.empty()) {
    interpreter.SetAdditionalICCProfile(VyrUnicodeString(iIccProfile));
    interpreter.SetAdditionalICCProfileMode(1);
  }
  // Interpret takes the address of a pointer, so it gets a local one that points to the model
  // already held by run.
  VyrPrtModel* pModel = run.model.Get();
  run.result = interpreter.Interpret(&pModel);
  run.checks = capture.Reports();
  return run;
}

// Reduces the path to a bare name, so that the profile has to be found through the folder of the
// drawing.
std::string TempFileName(const std::string& iPath) { return std::filesystem::path(iPath).filename().string(); }

TEST(IccInterpretation, ResolvesTheColoursThroughTheProfile) {
  // Linear 0.5 is sRGB 188: the grey comes from the profile, not from "gray".
  const std::string linear = TempFileName(VyrWriteTestProfile("linear.icc", VyrTestProfile::LinearRGB));
  const IccInterpretation run = Interpret(R"(<svg><rect width="1" height="1" fill="gray"/></svg>)", linear);
  EXPECT_EQ(run.result, S_OK);
  const auto fill = run.FirstFill();
  // Encoding linear 0.5 gives 1.055 x 0.5^(1/2.4) - 0.055 = 0.735, and 0.735 x 255 is about 188.
  // Without the profile the value would be 128, far outside the tolerance.
  EXPECT_NEAR(fill[0], 188, 2);
  EXPECT_NEAR(fill[2], 188, 2);
  EXPECT_TRUE(run.checks.empty());
  // An sRGB profile gives the colour back.
  const std::string srgb = TempFileName(VyrWriteTestProfile("srgb.icc", VyrTestProfile::SRGB));
  // 0x33, 0x66 and 0x99 are exactly 0.2, 0.4 and 0.6 of 255, so writing the components with two
  // decimals loses nothing and a tolerance of 1 is enough.
  const auto same = Interpret(R"(<svg><rect width="1" height="1" fill="#336699"/></svg>)", srgb).FirstFill();
  EXPECT_NEAR(same[0], 0x33, 1);
  EXPECT_NEAR(same[1], 0x66, 1);
  EXPECT_NEAR(same[2], 0x99, 1);
}

// Names with blanks, commas, leading dots or style syntax are applied like
// any other, and inject nothing.
TEST(IccInterpretation, AnyFileNameGivesAProfileThatApplies) {
  const std::vector<unsigned char> bytes = VyrTestProfileBytes(VyrTestProfile::LinearRGB);
  const std::string profile(bytes.begin(), bytes.end());
  for (const char* file : {"Swapped Primaries.icc", "a,b.icc", ".x.icc", "p;stroke:lime;stroke-width:40;x.icc"}) {
    const std::string name = TempFileName(VyrWriteTempFile(file, profile));
    // The colour is given in a style on purpose: the profile name ends up inside that declaration
    // list, where a raw ";" or ":" would start a declaration of its own.
    const IccInterpretation run = Interpret(R"(<svg><rect width="1" height="1" style="fill:gray"/></svg>)", name);
    EXPECT_NEAR(run.FirstFill()[0], 188, 2) << file;
    const auto* pRect = VyrDynamicCast<VyrPrtBaseShapeElt>(run.model->GetImageElt(0)->GetChild(0));
    ASSERT_TRUE(pRect) << file;
    // If "stroke-width:40" from the file name were read as a declaration, the rect would have this
    // width.
    EXPECT_NE(pRect->GetStrokeAttributes().GetStrokeWidth(), 40.0) << file;
  }
}

// A profile that is missing, damaged, of three channels too few or refused
// by the policy leaves the sRGB colour, after a failed check.
TEST(IccInterpretation, FallsBackToTheSRGBColour) {
  const std::string svg = R"(<svg><rect width="1" height="1" fill="gray"/></svg>)";
  struct Case {
    std::string profile;
    VyrSVGResourcePolicy policy;
    const char* check;
  };
  // The check column holds the text of the expression that fails, so renaming a variable inside
  // that check breaks the match. The last case uses a valid profile, which would give 188 if the
  // policy were ignored.
  const Case cases[] = {
      {"missing.icc", VyrSVGResourcePolicy::Any, "the colour profile file can be read"},
      {TempFileName(VyrWriteTempFile("damaged.icc", std::string(200, '\x7f'))), VyrSVGResourcePolicy::Any, "input"},
      {TempFileName(VyrWriteTestProfile("linear.icc", VyrTestProfile::LinearRGB)), VyrSVGResourcePolicy::None,
       "the resource policy allows the file"},
  };
  for (const Case& c : cases) {
    const IccInterpretation run = Interpret(svg, c.profile, c.policy);
    EXPECT_EQ(run.result, S_OK) << c.profile;
    EXPECT_EQ(run.FirstFill(), (std::array<int, 3>{128, 128, 128})) << c.profile;
    EXPECT_TRUE(run.HasCheck(c.check)) << c.profile;
  }
  // Grey takes one component, the pass gives three: the conversion fails.
  const std::string grey = TempFileName(VyrWriteTestProfile("grey.icc", VyrTestProfile::LinearGray));
  EXPECT_EQ(Interpret(svg, grey).FirstFill(), (std::array<int, 3>{128, 128, 128}));
}

// Without the ICC mode a document's own profile now resolves too.
TEST(IccInterpretation, ResolvesADocumentsOwnProfile) {
  // The fill has a single component to suit the grey profile, and the ICC mode is off, so the pass
  // does not add a second icc-color. With the policy None the profile cannot be read, and the
  // plain "gray" before it decides.
  const std::string grey = TempFileName(VyrWriteTestProfile("grey.icc", VyrTestProfile::LinearGray));
  const std::string svg = "<svg><defs><color-profile name=\"g\" xlink:href=\"" + grey +
                          "\"/></defs><rect width=\"1\" height=\"1\" fill=\"gray icc-color(g, 0.5)\"/></svg>";
  const auto fill = Interpret(svg, "").FirstFill();
  EXPECT_NEAR(fill[0], 188, 2);
  EXPECT_EQ(Interpret(svg, "", VyrSVGResourcePolicy::None).FirstFill(), (std::array<int, 3>{128, 128, 128}));
}

TEST(IccInterpretation, TheProfileTestOfTheCorpusTakesItsColoursFromTheProfile) {
  const std::string corpus = VyrCorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  const std::string file = corpus + "/w3c-svg11/svg/color-prof-01-f.svg";
  const std::string profile = corpus + "/w3c-svg11/images/changeColor.ICM";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  VyrIDOMElement_var root = VyrParseDom(text.str());
  VyrMMediaSVGInterpreter interpreter(root);
  interpreter.SetCurrentPath(VyrUnicodeString(file));
  interpreter.SetAdditionalICCProfile(VyrUnicodeString(profile));
  interpreter.SetAdditionalICCProfileMode(1);
  VyrCheckCapture checks;
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  ASSERT_EQ(interpreter.Interpret(&pModel), S_OK);
  EXPECT_FALSE(checks.Has("the colour profile file can be read"));
  // The watermark's red, converted by the profile itself.
  cmsHPROFILE input = cmsOpenProfileFromFile(profile.c_str(), "r");
  ASSERT_TRUE(input);
  cmsHPROFILE output = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(input, TYPE_RGB_16, output, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  const cmsUInt16Number red[3] = {65535, 0, 0};
  cmsUInt8Number expected[3] = {};
  cmsDoTransform(transform, red, expected, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(output);
  cmsCloseProfile(input);
  std::uint32_t index = 0;
  // Asks whether the converted red is in the colour table at all, not which shape uses it.
  EXPECT_TRUE(model->GetImageElt(0)->GetColorTable()->GetColourIndex(expected[0], expected[1], expected[2], index));
}

}  // namespace
