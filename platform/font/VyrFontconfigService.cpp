/*
 * Serves fonts from a fontconfig configuration that is loaded and listed once, when the service is
 * built. The listing gives each face a number and fills tables from names, files and faces to
 * numbers; a request by name goes through those tables, then through fontconfig's matching, and
 * LoadFont turns the resulting number into a font object on first use. Fallback faces and text
 * advances are worked out on demand and remembered. The public calls take the one mutex before
 * they touch this shared state, and the Impl methods lock nothing themselves, so they must be
 * called with it held.
 */
#include "VyrFontconfigService.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../core/VyrCheck.h"

namespace {

// Names a host is asked for that are files or faces of another platform: each
// tries its families in order, then takes the generic family's font, which
// fontconfig always has.
struct VyrFontAlias {
  // Compared without regard to ASCII case, so the spelling in the table does not matter.
  std::string_view name;
  std::vector<std::string_view> families;
  std::string_view generic;
};

const std::vector<VyrFontAlias>& FontAliases() {
  static const std::vector<VyrFontAlias> aliases = {
      {"times.ttf", {"Times New Roman"}, "serif"},
      {"arial.ttf", {"Arial"}, "sans-serif"},
      {"cour.ttf", {"Courier New"}, "monospace"},
      {"MTCORSVA.TTF", {"Monotype Corsiva"}, "cursive"},
      {"Adobe Poetica", {"Adobe Poetica"}, "cursive"},
      {"Alpha Geometrique", {"Alpha Geometrique"}, "fantasy"},
  };
  return aliases;
}

constexpr std::string_view kGenericFamilies[] = {"serif", "sans-serif", "monospace", "cursive",
                                                 "fantasy"};

// Independent of the locale, and bytes outside A to Z pass unchanged, so multi-byte UTF-8
// characters stay whole.
char LowerAscii(char iChar) { return (iChar >= 'A' && iChar <= 'Z') ? char(iChar - 'A' + 'a') : iChar; }

std::string LowerAscii(std::string_view iText) {
  std::string lower(iText);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

// Family names compare as fontconfig compares them: ASCII case and blanks
// do not count ("DejaVuSans" is "DejaVu Sans").
std::string FamilyKey(std::string_view iFamily) {
  std::string key;
  for (char c : iFamily)
    if (c != ' ') key += LowerAscii(c);
  return key;
}

// Blanks and hyphens count here, unlike in FamilyKey: "Sans-Serif" is generic, but "Sans Serif" is
// not and is then matched as an ordinary family.
bool IsGenericFamily(std::string_view iName) {
  const std::string key = LowerAscii(iName);
  return std::find(std::begin(kGenericFamilies), std::end(kGenericFamilies), key) !=
         std::end(kGenericFamilies);
}

std::string_view FileNameOf(std::string_view iPath) {
  const std::size_t slash = iPath.find_last_of('/');
  return slash == std::string_view::npos ? iPath : iPath.substr(slash + 1);
}

// The value of a text property in English when the font has one, else its
// first value; "" when it has none.
std::string EnglishString(FcPattern* ipPattern, const char* ipObject, const char* ipLangObject) {
  FcChar8* pValue = nullptr;
  // Value i of the text belongs to value i of the language property, so the two are read with the
  // same index. The loop ends at the first index without a text value.
  for (int i = 0; FcPatternGetString(ipPattern, ipObject, i, &pValue) == FcResultMatch; ++i) {
    FcChar8* pLang = nullptr;
    if (FcPatternGetString(ipPattern, ipLangObject, i, &pLang) == FcResultMatch &&
        FcStrCmpIgnoreCase(pLang, reinterpret_cast<const FcChar8*>("en")) == 0)
      return reinterpret_cast<const char*>(pValue);
  }
  // The pattern owns the characters, so each return copies them into a string that outlives it.
  if (FcPatternGetString(ipPattern, ipObject, 0, &pValue) == FcResultMatch)
    return reinterpret_cast<const char*>(pValue);
  return {};
}

std::string StringOf(FcPattern* ipPattern, const char* ipObject) {
  FcChar8* pValue = nullptr;
  if (FcPatternGetString(ipPattern, ipObject, 0, &pValue) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(pValue);
}

std::uint16_t KindOf(FcPattern* ipPattern) {
  FcBool outline = FcFalse;
  // A pattern that does not say whether it is an outline counts as a bitmap font.
  if (FcPatternGetBool(ipPattern, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
    return VyrFontFace::kKindNamed;
  const std::string format = StringOf(ipPattern, FC_FONTFORMAT);
  if (format == "CFF") return VyrFontFace::kKindPostScript;
  if (format == "Type 1") return VyrFontFace::kKindType1;
  // Any other outline format also lands here, not just TrueType.
  return VyrFontFace::kKindTrueType;
}

// What fontconfig's listing tells of one face; the FreeType values wait for
// the font's first load.
VyrFontFace FaceOfPattern(FcPattern* ipPattern) {
  VyrFontFace face;
  face.kind = KindOf(ipPattern);
  face.filePath = StringOf(ipPattern, FC_FILE);
  // If the property is missing the call leaves the target alone, and the index keeps its default
  // of 0.
  FcPatternGetInteger(ipPattern, FC_INDEX, 0, &face.faceIndex);
  face.family = EnglishString(ipPattern, FC_FAMILY, FC_FAMILYLANG);
  face.style = EnglishString(ipPattern, FC_STYLE, FC_STYLELANG);
  face.fullName = EnglishString(ipPattern, FC_FULLNAME, FC_FULLNAMELANG);
  face.postScriptName = StringOf(ipPattern, FC_POSTSCRIPT_NAME);
  // fontconfig has its own weight scale, on which regular is 80 and bold 200; the conversion gives
  // 400 and 700, and adding 0.5 rounds to the nearest class. A pattern without a single weight
  // number keeps the regular default.
  double weight = FC_WEIGHT_REGULAR;
  FcPatternGetDouble(ipPattern, FC_WEIGHT, 0, &weight);
  face.weight = static_cast<int>(FcWeightToOpenTypeDouble(weight) + 0.5);
  int revision = 0;
  // The revision is a fixed-point number with 16 fraction bits: 155320 / 65536 is about 2.37.
  if (FcPatternGetInteger(ipPattern, FC_FONTVERSION, 0, &revision) == FcResultMatch)
    face.revision = static_cast<float>(revision / 65536.0);
  return face;
}

// The families a substituted pattern binds strongly: the name asked for and
// the stand-ins the configuration declares for it (metric-compatible
// aliases), without the weak fallbacks every pattern receives.
std::vector<std::string> StrongFamilies(FcPattern* ipPattern) {
  std::vector<std::string> keys;
  FcPatternIter iter;
  if (!FcPatternFindIter(ipPattern, &iter, FC_FAMILY)) return keys;
  const int count = FcPatternIterValueCount(ipPattern, &iter);
  for (int i = 0; i < count; ++i) {
    FcValue value;
    FcValueBinding binding;
    // Anything but a weak binding is accepted, which includes the "same" binding that alias rules
    // use to pass on the strength of the name they replace.
    if (FcPatternIterGetValue(ipPattern, &iter, i, &value, &binding) == FcResultMatch &&
        value.type == FcTypeString && binding != FcValueBindingWeak)
      keys.push_back(FamilyKey(reinterpret_cast<const char*>(value.u.s)));
  }
  return keys;
}

bool HasFamilyIn(FcPattern* ipFont, const std::vector<std::string>& iKeys) {
  FcChar8* pFamily = nullptr;
  // A font may list several family names, for instance one per language, and one that matches is
  // enough. An empty key list matches nothing.
  for (int i = 0; FcPatternGetString(ipFont, FC_FAMILY, i, &pFamily) == FcResultMatch; ++i)
    if (std::find(iKeys.begin(), iKeys.end(), FamilyKey(reinterpret_cast<const char*>(pFamily))) !=
        iKeys.end())
      return true;
  return false;
}

// Which fontconfig match counts as finding the family asked for.
enum class VyrFamilyMatch {
  kExact,   // the font has that family
  kStrong,  // the font has that family or a stand-in the configuration binds to it
  kAny,     // a generic family: whatever fontconfig picks
};

}  // namespace

struct VyrFontconfigService::Impl {
  // Guards everything below, including the use of the FreeType library and its open faces.
  std::mutex mutex;
  FcConfig* pConfig = nullptr;
  // Null when FreeType did not start; fonts can then be counted and named, but not loaded or
  // measured.
  FT_Library library = nullptr;
  // Does not change after ListFonts. CheckFontForVersion walks it while LoadFont reads from it,
  // and the other vectors by number take their size from it.
  std::vector<VyrFontFace> faces;                   // by number - 1
  std::vector<std::unique_ptr<VyrFont>> fonts;      // by number - 1, made on first use
  // Keeps a font that failed from being opened and reported again at each request.
  std::vector<bool> loadFailed;                     // by number - 1
  std::unordered_map<std::string, int> numberOfName;  // lower-case name, first number
  std::unordered_map<std::string, int> numberOfFile;  // lower-case file name, first number
  // Leads from any number to the first number of the same face, which is the slot LoadFont uses.
  std::map<std::pair<std::string, int>, int> numberOfFace;  // (file, face index)
  // What each asked name gave (0: nothing), by name, size and substitution:
  // fontconfig's matching costs far more than the answer, and the fonts it
  // matches among stay those listed when the service was made.
  std::unordered_map<std::string, int> numberOfQuery;

  Impl();
  ~Impl();
  void ListFonts();
  int NumberOfPattern(FcPattern* ipFont) const;
  int MatchFamily(std::string_view iFamily, std::uint32_t iSize, VyrFamilyMatch iMatch) const;
  int FindNumber(std::string_view iName, std::uint32_t iSize, bool iSubstitute) const;
  int FindNumberOnce(std::string_view iName, std::uint32_t iSize, bool iSubstitute);
  VyrFont* LoadFont(int iFontNumber);
  // The fonts fontconfig offers sans-serif text of a weight and slant, best
  // first; made on first use and kept with the service.
  FcFontSet* FallbackFonts(int iWeightClass, VyrFontSlant iSlant);
  std::map<std::pair<int, VyrFontSlant>, FcFontSet*> fallbackFonts;
  // Per font (by number - 1): its open FreeType face and the advances of the
  // code points measured so far, in design units. Bounded per font, so a
  // document of endless characters measures on rather than grows.
  struct Measures {
    FT_Face face = nullptr;
    bool failed = false;
    std::unordered_map<char32_t, long> advances;
  };
  // Empty until the first measurement, then as long as fonts.
  std::vector<Measures> measures;
};

VyrFontconfigService::Impl::Impl() {
  // This configuration is not made the process's current one, so it has to be passed to each
  // fontconfig call that takes one.
  pConfig = FcInitLoadConfigAndFonts();
  // Without a configuration no face is listed: the count stays 0 and every name and number
  // resolves to nothing.
  if (!VYR_CHECK(pConfig)) return;
  if (!VYR_CHECK(FT_Init_FreeType(&library) == 0)) library = nullptr;
  ListFonts();
}

VyrFontconfigService::Impl::~Impl() {
  // The faces have to be closed while the library is alive, because FT_Done_FreeType frees any
  // that remain and closing them afterwards would free them twice. The font sets likewise go
  // before the configuration they were sorted from.
  for (Measures& measure : measures)
    if (measure.face) FT_Done_Face(measure.face);
  for (auto& [key, pSet] : fallbackFonts)
    if (pSet) FcFontSetDestroy(pSet);
  fonts.clear();
  if (library) FT_Done_FreeType(library);
  if (pConfig) FcConfigDestroy(pConfig);
}

void VyrFontconfigService::Impl::ListFonts() {
  // A pattern without properties matches every font of the configuration.
  FcPattern* pAll = FcPatternCreate();
  // The listing returns only the properties named here, so whatever FaceOfPattern reads must be in
  // this list. The closing null is cast because a variadic call needs a real pointer there.
  FcObjectSet* pObjects = FcObjectSetBuild(
      FC_FILE, FC_INDEX, FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FULLNAME,
      FC_FULLNAMELANG, FC_POSTSCRIPT_NAME, FC_OUTLINE, FC_FONTFORMAT, FC_WEIGHT, FC_FONTVERSION,
      static_cast<char*>(nullptr));
  FcFontSet* pSet = (pAll && pObjects) ? FcFontList(pConfig, pAll, pObjects) : nullptr;
  if (pSet) {
    // Font numbers are 16 bits wide and 0 means none, so at most 65535 faces are taken.
    constexpr int kMaxFonts = std::numeric_limits<std::uint16_t>::max();
    for (int i = 0; i < pSet->nfont && static_cast<int>(faces.size()) < kMaxFonts; ++i) {
      VyrFontFace face = FaceOfPattern(pSet->fonts[i]);
      // Skipped before a number is given, which keeps number - 1 equal to the position in faces.
      if (face.filePath.empty()) continue;
      face.number = static_cast<std::uint16_t>(faces.size() + 1);
      // emplace leaves an existing key alone, so the first face listed under a name or file keeps
      // it. The tables are filled before the face is moved away.
      numberOfName.emplace(LowerAscii(face.GetName()), face.number);
      numberOfFile.emplace(LowerAscii(FileNameOf(face.filePath)), face.number);
      numberOfFace.emplace(std::make_pair(face.filePath, face.faceIndex), face.number);
      faces.push_back(std::move(face));
    }
    FcFontSetDestroy(pSet);
  }
  if (pObjects) FcObjectSetDestroy(pObjects);
  if (pAll) FcPatternDestroy(pAll);
  fonts.resize(faces.size());
  loadFailed.resize(faces.size());
}

int VyrFontconfigService::Impl::NumberOfPattern(FcPattern* ipFont) const {
  int index = 0;
  FcPatternGetInteger(ipFont, FC_INDEX, 0, &index);
  const auto found = numberOfFace.find({StringOf(ipFont, FC_FILE), index});
  // 0 when the matched font is not among those listed.
  return found == numberOfFace.end() ? 0 : found->second;
}

// fontconfig always answers some font; whether it is the family asked for
// is for iMatch to say. Answers the font's number, or 0.
int VyrFontconfigService::Impl::MatchFamily(std::string_view iFamily, std::uint32_t iSize,
                                            VyrFamilyMatch iMatch) const {
  FcPattern* pPattern = FcPatternCreate();
  if (!VYR_CHECK(pPattern)) return 0;
  // fontconfig expects a terminated string, which a string_view does not promise.
  const std::string family(iFamily);
  FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Added before the default substitution, which would otherwise fill in a size of its own.
  if (iSize != VyrFont::kAnySize) FcPatternAddDouble(pPattern, FC_PIXEL_SIZE, double(iSize));
  FcConfigSubstitute(pConfig, pPattern, FcMatchPattern);
  FcDefaultSubstitute(pPattern);
  const std::vector<std::string> accepted =
      iMatch == VyrFamilyMatch::kStrong ? StrongFamilies(pPattern)
                                        : std::vector<std::string>{FamilyKey(iFamily)};
  FcResult result = FcResultNoMatch;
  FcPattern* pFont = FcFontMatch(pConfig, pPattern, &result);
  int number = 0;
  if (pFont && (iMatch == VyrFamilyMatch::kAny || HasFamilyIn(pFont, accepted)))
    number = NumberOfPattern(pFont);
  if (pFont) FcPatternDestroy(pFont);
  FcPatternDestroy(pPattern);
  return number;
}

int VyrFontconfigService::Impl::FindNumber(std::string_view iName, std::uint32_t iSize,
                                           bool iSubstitute) const {
  if (!pConfig) return 0;
  const std::string key = LowerAscii(iName);
  // The tables come first: they need no matching, and a font installed under the very name or file
  // wins over the aliases below. iSize plays no part in a hit here.
  if (const auto found = numberOfName.find(key); found != numberOfName.end()) return found->second;
  if (const auto found = numberOfFile.find(key); found != numberOfFile.end()) return found->second;
  if (!iSubstitute) return MatchFamily(iName, iSize, VyrFamilyMatch::kExact);

  for (const VyrFontAlias& alias : FontAliases()) {
    if (LowerAscii(alias.name) != key) continue;
    for (std::string_view family : alias.families)
      if (const int number = MatchFamily(family, iSize, VyrFamilyMatch::kStrong)) return number;
    return MatchFamily(alias.generic, iSize, VyrFamilyMatch::kAny);
  }
  return MatchFamily(iName, iSize,
                     IsGenericFamily(iName) ? VyrFamilyMatch::kAny : VyrFamilyMatch::kStrong);
}

int VyrFontconfigService::Impl::FindNumberOnce(std::string_view iName, std::uint32_t iSize, bool iSubstitute) {
  // Bounded, so that a host asking for endless new names keeps its memory.
  constexpr std::size_t kMaxRemembered = 4096;
  std::string key(iName);
  // The zero byte keeps name and size apart: without it, "A1" at size 2 and "A" at size 12 would
  // both give "A12s".
  key.append(1, '\0').append(std::to_string(iSize)).append(iSubstitute ? "s" : "x");
  // Once the memory is full, known questions are still answered from it, while new ones are
  // matched afresh each time.
  if (numberOfQuery.size() >= kMaxRemembered && !numberOfQuery.count(key)) return FindNumber(iName, iSize, iSubstitute);
  const auto [entry, isNew] = numberOfQuery.try_emplace(std::move(key), 0);
  // FindNumber does not add to this map, so the entry stays valid across the call.
  if (isNew) entry->second = FindNumber(iName, iSize, iSubstitute);
  return entry->second;
}

VyrFont* VyrFontconfigService::Impl::LoadFont(int iFontNumber) {
  // This also turns the 0 of a name that resolved to nothing into null.
  if (iFontNumber < 1 || iFontNumber > static_cast<int>(faces.size())) return nullptr;
  // One object per file and face index, whichever number names it.
  const VyrFontFace& listed = faces[iFontNumber - 1];
  // The lookup cannot fail, since ListFonts entered every face it kept. If numbers 3 and 7 name
  // the same file and index, both give the object in slot 2, whose own number is 3.
  const int number = numberOfFace.at({listed.filePath, listed.faceIndex});
  const std::size_t slot = static_cast<std::size_t>(number - 1);
  if (fonts[slot] || loadFailed[slot]) return fonts[slot].get();

  // A copy is completed, so the listing and the names already given out from it stay as they were.
  VyrFontFace face = faces[slot];
  FT_Face pFace = nullptr;
  if (!library || FT_New_Face(library, face.filePath.c_str(), face.faceIndex, &pFace) != 0) {
    VYR_REPORT("FT_New_Face(library, face.filePath.c_str(), face.faceIndex, &pFace) == 0");
    loadFailed[slot] = true;
    return nullptr;
  }
  face.unitsPerEm = pFace->units_per_EM;
  // FreeType's names only fill gaps; what fontconfig listed takes precedence.
  if (face.family.empty() && pFace->family_name) face.family = pFace->family_name;
  if (face.style.empty() && pFace->style_name) face.style = pFace->style_name;
  if (face.postScriptName.empty())
    if (const char* pName = FT_Get_Postscript_Name(pFace)) face.postScriptName = pName;
  // Closed only now, because the names read above belong to the face until they are copied.
  FT_Done_Face(pFace);

  if (face.IsOutline())
    fonts[slot] = std::make_unique<VyrOutlineFont>(std::move(face));
  else
    fonts[slot] = std::make_unique<VyrFont>(std::move(face));
  return fonts[slot].get();
}

VyrFontconfigService::VyrFontconfigService() : _pImpl(std::make_unique<Impl>()) {}

VyrFontconfigService::~VyrFontconfigService() = default;

int VyrFontconfigService::GetFontCount() {
  std::lock_guard lock(_pImpl->mutex);
  return static_cast<int>(_pImpl->faces.size());
}

VyrString VyrFontconfigService::GetFontName(int iFontNumber) {
  std::lock_guard lock(_pImpl->mutex);
  // Answered from the listing without opening the file, so a font that fails to load still has a
  // name.
  if (iFontNumber < 1 || iFontNumber > static_cast<int>(_pImpl->faces.size())) return {};
  return VyrString(_pImpl->faces[iFontNumber - 1].GetName());
}

VyrFont* VyrFontconfigService::GetFont(const VyrString& iName, std::uint32_t iSize,
                                       bool iSubstitute) {
  std::lock_guard lock(_pImpl->mutex);
  return _pImpl->LoadFont(_pImpl->FindNumberOnce(iName.Str(), iSize, iSubstitute));
}

VyrFont* VyrFontconfigService::GetFontByNumber(int iFontNumber) {
  std::lock_guard lock(_pImpl->mutex);
  return _pImpl->LoadFont(iFontNumber);
}

int VyrFontconfigService::CheckFontForVersion(VyrFont*& ioprFont, int iVersion) {
  if (!ioprFont) return -1;
  // Only the whole part of the revision counts: a font of revision 2.37 suits version 2. This
  // needs no lock, as a font's face values do not change once it is made.
  if (iVersion <= 0 || static_cast<int>(ioprFont->GetFace().revision) == iVersion) return 0;
  std::lock_guard lock(_pImpl->mutex);
  const VyrFontFace& given = ioprFont->GetFace();
  for (const VyrFontFace& face : _pImpl->faces) {
    if (static_cast<int>(face.revision) != iVersion || FamilyKey(face.family) != FamilyKey(given.family) ||
        LowerAscii(face.style) != LowerAscii(given.style))
      continue;
    // A variant that cannot be loaded is passed over and the search goes on; ioprFont changes only
    // on success.
    if (VyrFont* pVariant = _pImpl->LoadFont(face.number)) {
      ioprFont = pVariant;
      return 1;
    }
  }
  return 0;
}

FcFontSet* VyrFontconfigService::Impl::FallbackFonts(int iWeightClass, VyrFontSlant iSlant) {
  // The null entry goes in first, so a sort that gives nothing is remembered too and not tried
  // again.
  auto [entry, isNew] = fallbackFonts.try_emplace({iWeightClass, iSlant}, nullptr);
  if (!isNew || !pConfig) return entry->second;
  FcPattern* pPattern = FcPatternCreate();
  if (!VYR_CHECK(pPattern)) return nullptr;
  FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // The reverse of the conversion in FaceOfPattern: class 700 becomes fontconfig's 200.
  FcPatternAddDouble(pPattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(iWeightClass));
  FcPatternAddInteger(pPattern, FC_SLANT, iSlant == VyrFontSlant::Italic    ? FC_SLANT_ITALIC
                                          : iSlant == VyrFontSlant::Oblique ? FC_SLANT_OBLIQUE
                                                                            : FC_SLANT_ROMAN);
  FcConfigSubstitute(pConfig, pPattern, FcMatchPattern);
  FcDefaultSubstitute(pPattern);
  FcResult result = FcResultNoMatch;
  // FcFalse keeps fonts that add no characters beyond those before them, leaving the choice by
  // coverage to FindFallbackFace. The set belongs to the map and is freed in the destructor.
  entry->second = FcFontSort(pConfig, pPattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pPattern);
  return entry->second;
}

bool VyrFontconfigService::FindFallbackFace(char32_t iCodePoint, int iWeightClass, VyrFontSlant iSlant,
                                            std::string& oFilePath, int& oFaceIndex) {
  std::lock_guard<std::mutex> lock(_pImpl->mutex);
  FcFontSet* pFonts = _pImpl->FallbackFonts(iWeightClass, iSlant);
  for (int i = 0; pFonts && i < pFonts->nfont; ++i) {
    FcCharSet* pHas = nullptr;
    FcChar8* pFile = nullptr;
    // Coverage comes from the character set fontconfig stored, so no font file is opened here. The
    // outputs are written only after all three tests pass.
    if (FcPatternGetCharSet(pFonts->fonts[i], FC_CHARSET, 0, &pHas) != FcResultMatch ||
        !FcCharSetHasChar(pHas, iCodePoint) || FcPatternGetString(pFonts->fonts[i], FC_FILE, 0, &pFile) != FcResultMatch)
      continue;
    // Set first because the next call leaves it alone when the pattern has no index.
    oFaceIndex = 0;
    FcPatternGetInteger(pFonts->fonts[i], FC_INDEX, 0, &oFaceIndex);
    oFilePath = reinterpret_cast<const char*>(pFile);
    return true;
  }
  return false;
}

namespace {

char32_t NextCodePoint(std::string_view iUtf8, std::size_t& ioAt) {
  // Bytes past the end read as 0, so a sequence cut short does not read outside the text. ioAt may
  // then pass the end, which the caller's loop condition allows for.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(i < iUtf8.size() ? iUtf8[i] : 0); };
  const unsigned char first = byte(ioAt);
  const int length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  // The shift leaves the payload bits of the first byte. For E2 82 AC the length is 3 and the mask
  // 0x0F, which gives 2, then 0x82, then 0x20AC.
  char32_t codePoint = length == 1 ? first : first & (0x7F >> length);
  for (int i = 1; i < length; ++i) codePoint = codePoint << 6 | (byte(ioAt + i) & 0x3F);
  ioAt += length;
  return codePoint;
}

}  // namespace

double VyrFontconfigService::MeasureAdvance(const VyrFont& iFont, std::string_view iUtf8, double iSize) {
  constexpr std::size_t kMaxAdvancesPerFont = 65536;
  std::lock_guard<std::mutex> lock(_pImpl->mutex);
  const int number = iFont.GetFontNumber();
  // The address is compared as well as the number, since a font of another service can bear the
  // same number.
  if (number < 1 || number > static_cast<int>(_pImpl->fonts.size()) || _pImpl->fonts[number - 1].get() != &iFont ||
      !_pImpl->library)
    return -1.0;
  if (_pImpl->measures.empty()) _pImpl->measures.resize(_pImpl->fonts.size());
  Impl::Measures& measure = _pImpl->measures[number - 1];
  // This face stays open for later calls, unlike the one LoadFont opens and closes. A failure is
  // noted so that the file is not tried again.
  if (!measure.face && !measure.failed)
    measure.failed = FT_New_Face(_pImpl->library, iFont.GetFilePath().c_str(), iFont.GetFaceIndex(), &measure.face) != 0;
  // Zero units per em would make the division at the end meaningless, so such a font counts as not
  // measurable.
  if (measure.failed || !measure.face || measure.face->units_per_EM == 0) return -1.0;
  // Summed in whole design units and scaled once at the end, so no rounding builds up per glyph:
  // advances of 1024 and 512 at 2048 units per em and size 16 give 1536 * 16 / 2048 = 12.
  long total = 0;
  for (std::size_t at = 0; at < iUtf8.size();) {
    const char32_t codePoint = NextCodePoint(iUtf8, at);
    if (const auto found = measure.advances.find(codePoint); found != measure.advances.end()) {
      total += found->second;
      continue;
    }
    long advance = 0;
    // A character the font lacks gives glyph 0, so the width of the missing-glyph shape is counted
    // for it.
    const FT_UInt glyph = FT_Get_Char_Index(measure.face, codePoint);
    // Unscaled loading gives the advance in design units and needs no size set on the face. A
    // glyph that fails to load counts as 0.
    if (FT_Load_Glyph(measure.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      advance = measure.face->glyph->advance.x;
    if (measure.advances.size() < kMaxAdvancesPerFont) measure.advances.emplace(codePoint, advance);
    total += advance;
  }
  return static_cast<double>(total) * iSize / measure.face->units_per_EM;
}

VyrFontconfigService& VyrGetFontconfigService() {
  // Built by the first call, which therefore bears the cost of listing the fonts; other threads
  // calling at that moment wait until it is done.
  static VyrFontconfigService service;
  return service;
}
