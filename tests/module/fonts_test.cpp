#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "font/VyrFont.h"
#include "styling/SVGTextProperties.h"

// The font steps and the font lookup, against a font service whose fonts
// and answers the tests choose.

namespace {

// A font service of a few faces. A font is found by its name, or by one of
// the extra names a test gives it (the generic files); the names asked for
// are recorded.
class FakeFontService : public VyrFontService {
public:
  // Numbers start at 1, in the order the fonts are added. The service keeps ownership; the
  // returned pointer stays valid as more fonts are added, because the vector holds pointers and
  // not the fonts themselves.
  VyrFont* Add(VyrFontFace iFace, std::vector<std::string> iAliases = {}) {
    iFace.number = static_cast<std::uint16_t>(_fonts.size() + 1);
    // The kind is read before the face is moved from.
    if (iFace.IsOutline()) _fonts.push_back(std::make_unique<VyrOutlineFont>(std::move(iFace)));
    else _fonts.push_back(std::make_unique<VyrFont>(std::move(iFace)));
    // Pushed even when empty, so that a font and its aliases share an index.
    _aliases.push_back(std::move(iAliases));
    return _fonts.back().get();
  }
  /// Version iVersion of iFont is iVariant.
  void AddVariant(VyrFont* iFont, int iVersion, VyrFont* iVariant) { _variants.push_back({iFont, iVersion, iVariant}); }

  int GetFontCount() override { return static_cast<int>(_fonts.size()); }
  // A number outside 1 to the count gives an empty name.
  VyrString GetFontName(int iNumber) override {
    return iNumber >= 1 && iNumber <= GetFontCount() ? VyrString(_fonts[iNumber - 1]->GetFace().GetName()) : VyrString();
  }
  // The name is recorded before the search, so requests that find nothing are seen too. The
  // comparison is exact, case included, and the first font in number order wins. The other two
  // arguments are ignored.
  VyrFont* GetFont(const VyrString& iName, std::uint32_t, bool) override {
    asked.push_back(iName.Str());
    for (std::size_t i = 0; i < _fonts.size(); ++i) {
      if (_fonts[i]->GetFace().GetName() == iName.Str()) return _fonts[i].get();
      for (const std::string& alias : _aliases[i])
        if (alias == iName.Str()) return _fonts[i].get();
    }
    return nullptr;
  }
  VyrFont* GetFontByNumber(int iNumber) override {
    return iNumber >= 1 && iNumber <= GetFontCount() ? _fonts[iNumber - 1].get() : nullptr;
  }
  // On a match the caller's pointer is replaced and the result is 1. Otherwise the pointer is left
  // alone and the result is 0. Only the exact pair of font and version given to AddVariant
  // matches.
  int CheckFontForVersion(VyrFont*& ioprFont, int iVersion) override {
    for (const Variant& variant : _variants)
      if (variant.font == ioprFont && variant.version == iVersion) {
        ioprFont = variant.variant;
        return 1;
      }
    return 0;
  }

  // Grows until a test clears it, so a test that counts the requests of one phase clears it first.
  std::vector<std::string> asked;

private:
  struct Variant {
    VyrFont* font;
    int version;
    VyrFont* variant;
  };
  std::vector<std::unique_ptr<VyrFont>> _fonts;
  std::vector<std::vector<std::string>> _aliases;
  std::vector<Variant> _variants;
};

// Builds the full name from family and style, as in "Alpha Bold". A face of the named kind gets an
// empty full name.
VyrFontFace Face(const char* iFamily, const char* iStyle = "Regular", std::uint16_t iKind = VyrFontFace::kKindTrueType) {
  VyrFontFace face;
  face.kind = iKind;
  face.family = iFamily;
  face.style = iStyle;
  face.fullName = iKind == VyrFontFace::kKindNamed ? "" : std::string(iFamily) + " " + iStyle;
  return face;
}

// Installs the fake for the test's length.
class FontLookupTest : public testing::Test {
protected:
  // The service is process-wide. The previous one is put back in TearDown, which runs before the
  // fixture's members are destroyed, so no pointer to the fake outlives it.
  void SetUp() override { _pPrevious = VyrFontService::SetFontService(&fonts); }
  void TearDown() override { VyrFontService::SetFontService(_pPrevious); }

  // The text attributes of the only text element of a snippet's root.
  const VyrPrtTextAttributes& TextOf(const std::string& iBody, const char* iSize = R"(width="800" height="600")") {
    // Kept in a member because the returned reference points into this result's tree. The next
    // call to TextOf replaces it, so a reference must not be held across calls.
    _result = VyrInterpretSnippet("<svg " + std::string(iSize) + ">" + iBody + "</svg>", _options);
    const VyrPrtGraphicPrimitiveElt* pElt = _result.Root() ? _result.Root()->GetChild(0) : nullptr;
    // Goes down through first children, so a text wrapped in groups is found as long as it is the
    // first child at each level.
    while (pElt && !VyrDynamicCast<VyrPrtTextElt>(pElt)) {
      const auto* pGroup = VyrDynamicCast<VyrPrtNodeTreeElt>(pElt);
      pElt = pGroup ? pGroup->GetChild(0) : nullptr;
    }
    // Static, so that a reference can still be returned when no text is found and the test has
    // already been marked as failed.
    static const VyrPrtTextAttributes none;
    const auto* pText = VyrDynamicCast<VyrPrtTextElt>(pElt);
    EXPECT_NE(pText, nullptr) << iBody;
    return pText ? pText->GetTextAttributes() : none;
  }

  FakeFontService fonts;
  VyrTestOptions _options;

private:
  VyrFontService* _pPrevious = nullptr;
  VyrTestResult _result;
};

// The attribute form strips the quotes around a name and keeps those within it; the style form
// removes quotes wherever they stand, so "Jim's Font" becomes Jims Font. Tabs are trimmed in the
// attribute form alone. Both drop empty names, including a pair of quotes with nothing between
// them.
TEST(FontFamilyList, BothFormsCleanTheirNames) {
  struct Case {
    const char* value;
    std::vector<std::string> attribute, style;
  } cases[] = {
      {"'Times New Roman', serif", {"Times New Roman", "serif"}, {"Times New Roman", "serif"}},
      {R"("Jim's Font")", {"Jim's Font"}, {"Jims Font"}},
      {R"(Deja"Vu)", {R"(Deja"Vu)"}, {"DejaVu"}},
      {" , '' ,Arial,", {"Arial"}, {"Arial"}},
      {"\tArial\t", {"Arial"}, {"\tArial\t"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SVGSplitFontFamilies(c.value, SVGFontForm::Attribute), c.attribute) << c.value;
    EXPECT_EQ(SVGSplitFontFamilies(c.value, SVGFontForm::Style), c.style) << c.value;
  }
}

// The extra names play the host's font files. Serif and monospace lead to one file each, but
// cursive asks for a different name in an attribute than in a style. The generic names are matched
// without regard to case.
TEST_F(FontLookupTest, GenericFamiliesNameTheFileOfTheirForm) {
  VyrFont* pSerif = fonts.Add(Face("Serif Stand-in"), {"times.ttf"});
  VyrFont* pMono = fonts.Add(Face("Mono Stand-in"), {"cour.ttf"});
  VyrFont* pCorsiva = fonts.Add(Face("Corsiva Stand-in"), {"MTCORSVA.TTF"});
  VyrFont* pPoetica = fonts.Add(Face("Poetica Stand-in"), {"Adobe Poetica"});
  struct Case {
    const char* body;
    VyrFont* font;
  } cases[] = {
      {R"(<text font-family="'Times New Roman', serif">a</text>)", pSerif},
      {R"(<text font-family="MONOSPACE">a</text>)", pMono},
      {R"(<text font-family="cursive">a</text>)", pCorsiva},
      {R"(<text style="font-family: cursive">a</text>)", pPoetica},
      // A generic family the host has no file for gives nothing; the next
      // name is tried.
      {R"(<text font-family="fantasy, monospace">a</text>)", pMono},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.body).GetFont(), c.font) << c.body;
}

TEST_F(FontLookupTest, NamesAreSearchedInListOrderByFamilyFullAndPostScriptName) {
  // Given a PostScript name as well, so this font can be reached by two names that the regular one
  // does not have.
  VyrFontFace bold = Face("Alpha", "Bold");
  bold.postScriptName = "Alpha-Bold";
  VyrFont* pRegular = fonts.Add(Face("Alpha"));
  VyrFont* pBold = fonts.Add(bold);
  VyrFont* pBeta = fonts.Add(Face("Beta"));
  fonts.Add(Face("Any Serif"), {"times.ttf"});
  // Every font is asked for by its name, in number order, before the
  // generic family. The names are read once for the installed service, so
  // this is checked on its first search.
  TextOf(R"(<text font-family="Unknown, serif">a</text>)");
  // The unknown family itself is never requested. The search compares it with the names of the
  // fonts already fetched, and "times.ttf" is asked for when the list reaches serif.
  EXPECT_EQ(fonts.asked, (std::vector<std::string>{"Alpha Regular", "Alpha Bold", "Beta Regular", "Any Serif Regular",
                                                   "times.ttf"}));
  // A family matches in any case and gives its first font, here the regular one. The order of the
  // list outranks font numbers: Beta is chosen although Alpha was added earlier.
  struct Case {
    const char* family;
    VyrFont* font;
  } cases[] = {
      {"alpha", pRegular},           // the first font of the family
      {"Alpha Bold", pBold},         // full name
      {"Alpha-Bold", pBold},         // PostScript name
      {"Nothing, Beta, Alpha", pBeta},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextOf(std::string(R"(<text font-family=")") + c.family + R"(">a</text>)").GetFont(), c.font) << c.family;
}

// A family stands for the face its weight and style ask for, whichever of
// its faces comes first; a face named in full stays as named.
TEST_F(FontLookupTest, TheFaceOfAFamilyFollowsWeightAndStyle) {
  auto face = [](const char* iStyle, int iWeight) {
    VyrFontFace styled = Face("Mono", iStyle);
    styled.weight = iWeight;
    return styled;
  };
  VyrFont* pBoldItalic = fonts.Add(face("Bold Italic", 700));
  fonts.Add(face("Condensed", 400));  // a narrower width comes after the normal one
  VyrFont* pRegular = fonts.Add(face("Regular", 400));
  VyrFont* pBold = fonts.Add(face("Bold", 700));
  VyrFont* pItalic = fonts.Add(face("Italic", 400));
  struct Case {
    const char* attributes;
    VyrFont* font;
  } cases[] = {
      {R"(font-family="Mono")", pRegular},
      {R"(font-family="Mono" font-weight="bold")", pBold},
      {R"(font-weight="700" font-family="Mono")", pBold},
      {R"(font-family="Mono" font-style="italic")", pItalic},
      {R"(font-family="Mono" font-style="oblique")", pItalic},  // italic stands in for oblique
      {R"(font-family="Mono" font-style="italic" font-weight="bold")", pBoldItalic},
      {R"(font-family="Mono" font-weight="300")", pRegular},   // nothing lighter: the nearest heavier
      {R"(font-family="Mono" font-weight="900")", pBold},      // nothing heavier: the nearest lighter
      {R"(font-family="Mono Bold Italic")", pBoldItalic},      // a full name
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextOf(std::string("<text ") + c.attributes + ">a</text>").GetFont(), c.font) << c.attributes;
  // A span's weight reaches the family found on its text.
  VyrTestResult result = VyrInterpretSnippet(R"(<svg><text font-family="Mono">a<tspan font-weight="bold">b</tspan></text></svg>)");
  const auto* pText = result.Root() ? VyrDynamicCast<VyrPrtTextElt>(result.Root()->GetChild(0)) : nullptr;
  ASSERT_TRUE(pText && pText->GetChildCount() == 2);
  EXPECT_EQ(VyrDynamicCast<VyrPrtTextElt>(pText->GetChild(0))->GetTextAttributes().GetFont(), pRegular);
  EXPECT_EQ(VyrDynamicCast<VyrPrtTextElt>(pText->GetChild(1))->GetTextAttributes().GetFont(), pBold);
}

// When no name in the list is found the font is left as it was, so the group's Beta carries over
// in both forms.
TEST_F(FontLookupTest, UnknownFamiliesKeepTheInheritedFont) {
  VyrFont* pBeta = fonts.Add(Face("Beta"));
  EXPECT_EQ(TextOf(R"(<g font-family="Beta"><text font-family="Gamma, 'Delta'">a</text></g>)").GetFont(), pBeta);
  EXPECT_EQ(TextOf(R"(<g font-family="Beta"><text style="font-family:Gamma">a</text></g>)").GetFont(), pBeta);
}

// The same family name finds the font as an attribute and gives null as a style.
TEST_F(FontLookupTest, BitmapFontsAreFoundThroughTheAttributeOnly) {
  VyrFont* pBitmap = fonts.Add(Face("Fixed", "SemiCondensed", VyrFontFace::kKindNamed));
  EXPECT_EQ(TextOf(R"(<text font-family="Fixed">a</text>)").GetFont(), pBitmap);
  // Forgets the requests of the attribute search, so that the check at the end sees the style
  // search alone.
  fonts.asked.clear();
  EXPECT_EQ(TextOf(R"(<text style="font-family:Fixed">a</text>)").GetFont(), nullptr);
  // The style form does not even ask for a font whose name marks it.
  EXPECT_TRUE(fonts.asked.empty());
}

// The version stands after the family in the snippet and still decides the font, so the result
// must not depend on attribute order. A negative, non-numeric or empty version counts as 0 and
// leaves the base font; a leading space and plus sign are accepted.
TEST_F(FontLookupTest, TheTextVersionOfTheSameElementPicksTheVariant) {
  VyrFont* pAlpha = fonts.Add(Face("Alpha"));
  VyrFont* pAlpha3 = fonts.Add(Face("Alpha Three"));
  fonts.AddVariant(pAlpha, 3, pAlpha3);
  struct Case {
    const char* version;
    VyrFont* font;
    int fontVersion;
  } cases[] = {{"3", pAlpha3, 3}, {"-1", pAlpha, 0}, {"three", pAlpha, 0}, {"", pAlpha, 0}, {" +3", pAlpha3, 3}};
  for (const Case& c : cases) {
    const VyrPrtTextAttributes& text =
        TextOf(std::string(R"(<text font-family="Alpha" qvx:text-version=")") + c.version + R"(">a</text>)");
    EXPECT_EQ(text.GetFont(), c.font) << c.version;
    EXPECT_EQ(text.GetFontVersion(), c.fontVersion) << c.version;
  }
}

TEST_F(FontLookupTest, SizesStylesWeightsAndSpacingThroughAttributes) {
  struct Case {
    const char* body;
    // A percentage is of the inherited size: 200% of 12 is 24. Half an inch is 45, at 90 units to
    // the inch. A size that can't be read, such as "2%x" or "huge", keeps the inherited one, which
    // is 15 when no group sets it.
    double height;
    // Bolder on top of bold stays at 28 and lighter brings it back to 26. A weight of 900 gives
    // the same 28 as bold.
    int weight, style;
    // The viewport here is 800 x 600, so 10% is 80 in an attribute and 60 in a style. Normal
    // resets an inherited 3 to 0, while inherit keeps it.
    double spacing;
  } cases[] = {
      {R"(<g font-size="12"><text font-size="200%">a</text></g>)", 24, 26, 26, 0},
      {R"(<g font-size="12"><text font-size="medium">a</text></g>)", 12, 26, 26, 0},
      {R"(<g font-size="12"><text font-size="2%x">a</text></g>)", 12, 26, 26, 0},
      {R"(<text font-size="huge">a</text>)", 15, 26, 26, 0},
      {R"(<text font-size="0.5in">a</text>)", 45, 26, 26, 0},
      {R"(<g font-weight="bold"><text font-weight="bolder">a</text></g>)", 15, 28, 26, 0},
      {R"(<g font-weight="bold"><text font-weight="lighter">a</text></g>)", 15, 26, 26, 0},
      {R"(<text font-weight="900" font-style="italic">a</text>)", 15, 28, 29, 0},
      {R"(<text font-weight="inherit" font-style="oblique">a</text>)", 15, 26, 30, 0},
      // Attribute percentages are of the viewport width, style ones of its height.
      {R"(<text letter-spacing="10%">a</text>)", 15, 26, 26, 80},
      {R"(<text style="letter-spacing:10%">a</text>)", 15, 26, 26, 60},
      {R"(<g letter-spacing="3"><text letter-spacing="normal">a</text></g>)", 15, 26, 26, 0},
      {R"(<g letter-spacing="3"><text letter-spacing="inherit">a</text></g>)", 15, 26, 26, 3},
  };
  for (const Case& c : cases) {
    const VyrPrtTextAttributes& text = TextOf(c.body);
    EXPECT_DOUBLE_EQ(text.GetHeight(), c.height) << c.body;
    EXPECT_EQ(text.GetWeight(), c.weight) << c.body;
    EXPECT_EQ(text.GetStyle(), c.style) << c.body;
    EXPECT_DOUBLE_EQ(text.GetExtraSpacing(), c.spacing) << c.body;
  }
}

// Inherit takes over the group's value, and an explicit start overrides a group's end. The short
// and long spellings, tb and tb-rl, give the same writing mode.
TEST_F(FontLookupTest, AnchorAndWritingModeThroughAttributes) {
  struct Case {
    const char* body;
    int anchor, writingMode;
  } cases[] = {
      {R"(<text text-anchor="middle">a</text>)", 36, 0},
      {R"(<g text-anchor="end"><text text-anchor="inherit">a</text></g>)", 40, 0},
      {R"(<g text-anchor="end"><text text-anchor="start">a</text></g>)", 32, 0},
      {R"(<text writing-mode="tb">a</text>)", 32, 2},
      {R"(<text writing-mode="tb-rl">a</text>)", 32, 2},
      {R"(<g writing-mode="rl"><text writing-mode="inherit">a</text></g>)", 32, 1},
  };
  for (const Case& c : cases) {
    const VyrPrtTextAttributes& text = TextOf(c.body);
    EXPECT_EQ(text.GetAnchor(), c.anchor) << c.body;
    EXPECT_EQ(text.GetWritingMode(), c.writingMode) << c.body;
  }
}

// The lookup reads the host fonts' names once for the installed service
// and remembers its answer for each family list, form and font version: a
// document repeating families no font has asks the service once, with the
// fonts found as before.
TEST_F(FontLookupTest, TheHostFontsAreAskedOncePerService) {
  fonts.Add(Face("Alpha"));
  VyrFont* pBeta = fonts.Add(Face("Beta"));
  // Interprets 20 pairs of texts and returns the fonts of all 40. The model is gone when it
  // returns, but the fonts belong to the fixture's service and stay valid.
  auto interpret = [&](const std::string& iVersion) {
    std::string body;
    for (int i = 0; i < 20; ++i)
      body += R"(<text qvx:text-version=")" + iVersion +
              R"(" font-family="Nowhere, Beta">a</text><text style="font-family:Nowhere">a</text>)";
    const VyrTestResult result = VyrInterpretSnippet(R"(<svg width="8" height="6">)" + body + "</svg>", _options);
    // A stack of elements still to visit. Children are pushed in order and popped from the back,
    // so the texts come out last first.
    std::vector<const VyrPrtGraphicPrimitiveElt*> pending{result.Root()};
    std::vector<VyrFont*> found;
    while (!pending.empty()) {
      const VyrPrtGraphicPrimitiveElt* pElt = pending.back();
      pending.pop_back();
      if (const auto* pText = VyrDynamicCast<VyrPrtTextElt>(pElt)) found.push_back(pText->GetTextAttributes().GetFont());
      if (const auto* pGroup = VyrDynamicCast<VyrPrtNodeTreeElt>(pElt))
        for (int i = 0; i < pGroup->GetChildCount(); ++i) pending.push_back(pGroup->GetChild(i));
    }
    return found;
  };
  std::vector<VyrFont*> expected;
  // Reversed like the walk: in each pair the style text, which finds nothing, comes before the
  // attribute text, which finds Beta.
  for (int i = 0; i < 20; ++i) expected.insert(expected.end(), {nullptr, pBeta});
  // One request per installed font, whatever the number of texts. "Nowhere" is not in it, because
  // it is compared with the fetched names and not asked for.
  const std::vector<std::string> oneWalk{"Alpha Regular", "Beta Regular"};

  EXPECT_EQ(interpret("0"), expected);
  EXPECT_EQ(fonts.asked, oneWalk);
  fonts.asked.clear();
  EXPECT_EQ(interpret("0"), expected);
  // Another version needs an answer of its own, but it is worked out from names already fetched.
  // Beta has no variant for version 2, so the fonts are the same.
  EXPECT_EQ(interpret("2"), expected);
  EXPECT_TRUE(fonts.asked.empty());
  // The service installed again is asked again.
  VyrFontService::SetFontService(&fonts);
  // The value returned by the call above can be dropped: it is the fake itself, and the service to
  // restore is still held for TearDown.
  EXPECT_EQ(interpret("0"), expected);
  EXPECT_EQ(fonts.asked, oneWalk);
}

}  // namespace
