#include "styling/SVGTextProperties.h"

#include <charconv>
#include <functional>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "font/VyrFont.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGKeywordTable.h"
#include "styling/SVGGivenAttribute.h"

namespace {

using Text = VyrPrtTextAttributes;

// First anchor of each group of four; the position inside the group is the
// vertical part of the anchor.
constexpr SVGKeywordTable kAnchorGroups{{{"start", 31}, {"middle", 35}, {"end", 39}}};
constexpr int kFirstAnchor = 31, kLastAnchor = 42, kAnchorsPerGroup = 4;
constexpr int kDefaultAnchorPosition = 1;

constexpr SVGKeywordTable kFontStyles{{{"normal", 26}, {"italic", 29}, {"oblique", 30}}};

constexpr SVGKeywordTable kFontWeights{{
    {"normal", 26}, {"bold", 27}, {"100", 25}, {"200", 25}, {"300", 26},
    {"400", 26},    {"500", 26},  {"600", 27}, {"700", 27}, {"800", 28}, {"900", 28},
}};
// Relative weights: the step from the current weight class.
constexpr SVGKeywordTable kRelativeFontWeights{{{"bolder", 1}, {"lighter", -1}}};
constexpr int kLightestWeight = 25, kHeaviestWeight = 28;

constexpr SVGKeywordTable kWritingModes{{{"lr-tb", 0}, {"rl-tb", 1}, {"tb-rl", 2},
                                         {"lr", 0},    {"rl", 1},    {"tb", 2}}};

constexpr auto kFontSizeKeywords = SVGKeywordList("xx-small", "x-small", "small", "medium", "large", "x-large",
                                                  "xx-large", "larger", "smaller");

template <std::size_t N, class Setter>
bool ApplyKeyword(const SVGKeywordTable<SVGKeywordValue, N>& iTable, std::string_view iValue, Setter&& iSet) {
  const SVGKeywordValue* pRow = iTable.Find(iValue);
  if (!pRow) return false;
  iSet(pRow->value);
  return true;
}

int AnchorPosition(int iAnchor) {
  if (iAnchor < kFirstAnchor || iAnchor > kLastAnchor) return kDefaultAnchorPosition;
  return (iAnchor - kFirstAnchor) % kAnchorsPerGroup;
}

bool IsWeightClass(int iWeight) { return iWeight >= kLightestWeight && iWeight <= kHeaviestWeight; }

}  // namespace

bool SVGApplyTextAnchor(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  return ApplyKeyword(kAnchorGroups, iValue,
                      [&](int iFirst) { ioText.SetAnchor(iFirst + AnchorPosition(ioText.GetAnchor())); });
}

bool SVGApplyFontStyle(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  return ApplyKeyword(kFontStyles, iValue, [&](int iStyle) { ioText.SetStyle(iStyle); });
}

bool SVGApplyFontWeight(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  if (ApplyKeyword(kFontWeights, iValue, [&](int iWeight) { ioText.SetWeight(iWeight); })) return true;
  return ApplyKeyword(kRelativeFontWeights, iValue, [&](int iStep) {
    int weight = ioText.GetWeight();
    if (IsWeightClass(weight) && IsWeightClass(weight + iStep)) weight += iStep;
    ioText.SetWeight(weight);
  });
}

bool SVGApplyWritingMode(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  return ApplyKeyword(kWritingModes, iValue, [&](int iMode) { ioText.SetWritingMode(iMode); });
}

bool SVGApplyFontSize(SVGParserContext& ioContext, std::string_view iValue) {
  if (kFontSizeKeywords.Contains(iValue)) return false;
  Text& text = ioContext.currentText;
  if (std::size_t percent = iValue.find('%'); percent != std::string_view::npos) {
    std::string number(iValue);
    number.erase(percent, 1);
    double factor = 0.0;
    if (!MMParsingTools::ParseNumber(number, factor)) return false;
    // Inside a definition the height is unset: the one in force there is the
    // base. A height that overflows is refused like an unreadable one.
    double height = ioContext.TextHeightInForce() * factor * 0.01;
    if (!std::isfinite(height)) return false;
    text.SetHeight(height);
    return true;
  }
  double height = Text::kDefaultHeight;
  if (!iValue.empty() && SVGConvertLength(ioContext, iValue, height) <= 0) height = Text::kDefaultHeight;
  text.SetHeight(height);
  return true;
}

bool SVGApplyLetterSpacing(SVGParserContext& ioContext, std::string_view iValue, int iVertical) {
  if (VyrUnicodeString::Compare(iValue, "inherit") > 0) return false;
  double spacing = 0.0;
  if (SVGConvertDirectionalLength(ioContext, iValue, iVertical, spacing) <= 0) spacing = 0.0;
  ioContext.currentText.SetExtraSpacing(spacing);
  return true;
}

namespace {

// The file or face each generic family gives, by form.
struct GenericFamily {
  std::string_view keyword;
  const char* attributeFont;
  const char* styleFont;
};

constexpr GenericFamily kGenericFamilyRows[] = {
    {"serif", "times.ttf", "times.ttf"},
    {"sans-serif", "arial.ttf", "arial.ttf"},
    {"cursive", "MTCORSVA.TTF", "Adobe Poetica"},
    {"fantasy", "Alpha Geometrique", "Alpha Geometrique"},
    {"monospace", "cour.ttf", "cour.ttf"},
};
constexpr SVGKeywordTable kGenericFamilies{kGenericFamilyRows};

constexpr std::string_view kBitmapFontMark = ".font";

std::string_view TrimAny(std::string_view iText, std::string_view iCharacters) {
  const std::size_t first = iText.find_first_not_of(iCharacters);
  if (first == std::string_view::npos) return {};
  return iText.substr(first, iText.find_last_not_of(iCharacters) - first + 1);
}

std::string CleanFamily(std::string_view iPiece, SVGFontForm iForm) {
  if (iForm == SVGFontForm::Attribute) return std::string(TrimAny(iPiece, "\"' \t\r\n\f"));
  std::string name;
  for (char c : iPiece)
    if (c != '"' && c != '\'') name += c;
  return std::string(TrimAny(name, " "));
}

// The names an outline font is found by: its family (first), full name and
// PostScript name.
std::vector<VyrUnicodeString> OutlineFontNames(const VyrFont& iFont) {
  VyrUnicodeString name, style, family, file, fullName, postScriptName;
  int weight = 0, faceIndex = 0, unitsPerEm = 0;
  float revision = 0.0f;
  if (!VyrOutlineFont::sGetFontOtherGeneralInformation(iFont.GetFontNumber(), name, style, weight, faceIndex, family,
                                                       unitsPerEm, revision, file, fullName, postScriptName))
    return {};
  return {family, fullName, postScriptName};
}

// The name a bitmap font is found by: its family, the name the service
// gives without its mark.
std::vector<VyrUnicodeString> BitmapFontNames(const VyrFont& iFont) {
  VyrUnicodeString name, file;
  int kind = 0;
  if (!VyrFont::sGetFontGeneralInformation(iFont.GetFontNumber(), name, kind, file)) return {};
  std::string family(name.View());
  if (std::size_t mark = family.find(kBitmapFontMark); mark != std::string::npos) family.erase(mark, kBitmapFontMark.size());
  return {VyrUnicodeString(family)};
}

// One host font as the search by name sees it.
struct HostFont {
  VyrFont* font = nullptr;
  bool marked = false;  // its name marks a bitmap font: the style form skips it
  bool bitmap = false;  // found through the attribute form only
  std::vector<VyrUnicodeString> names;
};

HostFont ReadHostFont(int iNumber) {
  HostFont host;
  const VyrString name = VyrFont::sGetFontName(iNumber);
  host.marked = name.Str().rfind(kBitmapFontMark) != std::string::npos;
  host.font = VyrFont::sGetFont(name, VyrFont::kAnySize, true);
  if (!host.font) return host;
  switch (host.font->GetKind()) {
    case VyrFontFace::kKindTrueType:
    case VyrFontFace::kKindPostScript:
    case VyrFontFace::kKindType1: host.names = OutlineFontNames(*host.font); break;
    case VyrFontFace::kKindNamed:
      host.bitmap = true;
      host.names = BitmapFontNames(*host.font);
      break;
    default: break;
  }
  return host;
}

// The host fonts and their names, read once for each installed service
// (and again when its count changes): a family no font has would otherwise
// ask the service for every font on each lookup.
class HostFontNames {
public:
  VyrFont* Search(std::string_view iFamily, SVGFontForm iForm) {
    std::lock_guard lock(_mutex);
    const unsigned generation = VyrFontService::GetServiceGeneration();
    const int count = VyrFont::sGetFontCount();
    if (!_read || generation != _generation || count != static_cast<int>(_fonts.size())) {
      _fonts.clear();
      for (int number = 1; number <= count; ++number) _fonts.push_back(ReadHostFont(number));
      _generation = generation;
      _read = true;
    }
    for (const HostFont& host : _fonts) {
      if (!host.font || (iForm == SVGFontForm::Style && (host.marked || host.bitmap))) continue;
      for (std::size_t i = 0; i < host.names.size(); ++i) {
        if (host.names[i].Compare(iFamily) <= 0) continue;
        // A family stands for its regular face, whichever face comes first;
        // the text takes the face its weight and style ask for.
        return i == 0 ? VyrFindStyledFace(*host.font, 400, VyrFontSlant::Roman) : host.font;
      }
    }
    return nullptr;
  }

private:
  std::mutex _mutex;
  bool _read = false;
  unsigned _generation = 0;
  std::vector<HostFont> _fonts;
};

VyrFont* SearchHostFonts(std::string_view iFamily, SVGFontForm iForm) {
  static HostFontNames names;
  return names.Search(iFamily, iForm);
}

VyrFont* FindFamilyFont(std::string_view iFamily, SVGFontForm iForm) {
  if (const GenericFamily* pGeneric = kGenericFamilies.Find(iFamily)) {
    const char* file = iForm == SVGFontForm::Attribute ? pGeneric->attributeFont : pGeneric->styleFont;
    return VyrFont::sGetFont(file, VyrFont::kAnySize, true);
  }
  return SearchHostFonts(iFamily, iForm);
}

// "%d": leading white space and a sign are taken, what follows the digits
// is ignored; a number out of the int range does not convert.
bool ReadInteger(std::string_view iText, int& oValue) {
  const std::size_t first = iText.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return false;
  iText.remove_prefix(first);
  // "+3" reads as 3, but "+-3" is no number.
  if (iText.size() > 1 && iText.front() == '+' && iText[1] != '-') iText.remove_prefix(1);
  return std::from_chars(iText.data(), iText.data() + iText.size(), oValue).ec == std::errc();
}

// One font lookup: the family list as written, its form and the font
// version.
struct FontQuestion {
  std::string_view families;
  SVGFontForm form;
  int version;
  bool operator==(const FontQuestion&) const = default;
};

// A question kept with its answer, holding its own copy of the list.
struct RememberedQuestion {
  std::string families;
  SVGFontForm form;
  int version;
  FontQuestion View() const { return {families, form, version}; }
};

// Hash and equality that take a question and a remembered one alike, so
// that a lookup copies nothing.
struct QuestionHash {
  using is_transparent = void;
  std::size_t operator()(const FontQuestion& iQuestion) const {
    const std::size_t mark = static_cast<std::size_t>(iQuestion.version) * 2 + (iQuestion.form == SVGFontForm::Style);
    return std::hash<std::string_view>{}(iQuestion.families) ^ (mark * 0x9E3779B97F4A7C15ull);
  }
  std::size_t operator()(const RememberedQuestion& iQuestion) const { return (*this)(iQuestion.View()); }
};
struct QuestionEqual {
  using is_transparent = void;
  static FontQuestion ViewOf(const FontQuestion& iQuestion) { return iQuestion; }
  static FontQuestion ViewOf(const RememberedQuestion& iQuestion) { return iQuestion.View(); }
  template <class Left, class Right>
  bool operator()(const Left& iLeft, const Right& iRight) const {
    return ViewOf(iLeft) == ViewOf(iRight);
  }
};

// What the font lookup gave for each family list, form and font version
// (null: no family gave a font), for the service of one generation. The
// lookup asks the service for every host font when a family is not a known
// one, so a document repeating such a list would pay that walk on each text
// element; the fonts it answers live as long as their service. Up to
// kMaxAnswers lists of up to kMaxListBytes are remembered, later ones are
// looked up every time, so a document cannot make the table grow without
// bound.
class FontAnswers {
public:
  static constexpr std::size_t kMaxAnswers = 4096, kMaxListBytes = 512;

  /// Whether a list is short enough to be remembered.
  static bool Keeps(const FontQuestion& iQuestion) { return iQuestion.families.size() <= kMaxListBytes; }

  bool Find(unsigned iGeneration, const FontQuestion& iQuestion, VyrFont*& oFont) {
    std::lock_guard lock(_mutex);
    if (iGeneration != _generation) return false;
    auto found = _fonts.find(iQuestion);
    if (found == _fonts.end()) return false;
    oFont = found->second;
    return true;
  }

  void Remember(unsigned iGeneration, const FontQuestion& iQuestion, VyrFont* ipFont) {
    std::lock_guard lock(_mutex);
    if (iGeneration != _generation) {
      _fonts.clear();
      _generation = iGeneration;
    }
    if (_fonts.size() < kMaxAnswers)
      _fonts.emplace(RememberedQuestion{std::string(iQuestion.families), iQuestion.form, iQuestion.version}, ipFont);
  }

private:
  std::mutex _mutex;
  unsigned _generation = 0;
  std::unordered_map<RememberedQuestion, VyrFont*, QuestionHash, QuestionEqual> _fonts;
};

FontAnswers& TheFontAnswers() {
  static FontAnswers answers;
  return answers;
}

}  // namespace

std::vector<std::string> SVGSplitFontFamilies(std::string_view iValue, SVGFontForm iForm) {
  std::vector<std::string> families;
  for (std::size_t start = 0; start <= iValue.size();) {
    std::size_t comma = iValue.find(',', start);
    if (comma == std::string_view::npos) comma = iValue.size();
    std::string family = CleanFamily(iValue.substr(start, comma - start), iForm);
    if (!family.empty()) families.push_back(std::move(family));
    start = comma + 1;
  }
  return families;
}

namespace {

// The first family of the list that gives a host font, as the font version
// chooses its variant; null when none does.
VyrFont* LookUpFontFamily(std::string_view iValue, SVGFontForm iForm, int iVersion) {
  for (const std::string& family : SVGSplitFontFamilies(iValue, iForm)) {
    VyrFont* pFound = FindFamilyFont(family, iForm);
    if (!pFound) continue;
    VyrFont* pVariant = pFound;
    if (VyrFontCheckFontForVersion(pVariant, iVersion) < 0 || !pVariant) pVariant = pFound;
    return pVariant;
  }
  return nullptr;
}

}  // namespace

void SVGApplyFontFamily(SVGParserContext& ioContext, std::string_view iValue, SVGFontForm iForm) {
  const int version = ioContext.currentText.GetFontVersion();
  const unsigned generation = VyrFontService::GetServiceGeneration();
  FontAnswers& answers = TheFontAnswers();
  const FontQuestion question{iValue, iForm, version};
  const bool kept = FontAnswers::Keeps(question);
  VyrFont* pFont = nullptr;
  if (kept && answers.Find(generation, question, pFont)) {
    if (pFont) ioContext.currentText.SetFont(pFont);
    return;
  }
  pFont = LookUpFontFamily(iValue, iForm, version);
  if (kept) answers.Remember(generation, question, pFont);
  if (pFont) ioContext.currentText.SetFont(pFont);
}

void SVGApplyWritingModeAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  if (!ispXMLElement) return;
  std::string_view value;
  if (SVGReadGivenAttribute(ispXMLElement, "writing-mode", value))
    SVGApplyWritingMode(ioContext.currentText, value);
  int version = 0;
  if (SVGReadGivenAttribute(ispXMLElement, "qvx:text-version", value) && ReadInteger(value, version) && version >= 0)
    ioContext.currentText.SetFontVersion(version);
}

void SVGApplyTextAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  if (!ispXMLElement) return;
  std::string_view value;
  if (SVGReadGivenAttribute(ispXMLElement, "letter-spacing", value)) SVGApplyLetterSpacing(ioContext, value, 0);
  if (SVGReadGivenAttribute(ispXMLElement, "text-anchor", value)) SVGApplyTextAnchor(ioContext.currentText, value);
}

void SVGApplyFontAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  if (!VYR_CHECK(ispXMLElement)) return;
  std::string_view value;
  if (SVGReadGivenAttribute(ispXMLElement, "font-family", value))
    SVGApplyFontFamily(ioContext, value, SVGFontForm::Attribute);
  if (SVGReadGivenAttribute(ispXMLElement, "font-size", value)) SVGApplyFontSize(ioContext, value);
  if (SVGReadGivenAttribute(ispXMLElement, "font-style", value)) SVGApplyFontStyle(ioContext.currentText, value);
  if (SVGReadGivenAttribute(ispXMLElement, "font-weight", value)) SVGApplyFontWeight(ioContext.currentText, value);
}
