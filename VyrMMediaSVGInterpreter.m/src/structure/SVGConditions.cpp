/*
 * Decides whether an SVG element is to be processed, by testing its "requiredFeatures",
 * "requiredExtensions" and "systemLanguage" attributes. Each attribute's text is split into tokens
 * by the separators of its table row, then judged by its own rule: all features must be known, no
 * extension is, and one matching language is enough. The language test needs the user's language,
 * which is worked out from the environment or the process locale through the locale table and then
 * kept in the parser context for later elements. Tags from both sides are brought to one
 * comparable form before they are matched.
 */
#include "structure/SVGConditions.h"

#include <clocale>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"

namespace {

// The SVG 1.1 feature strings this interpreter supports.
constexpr std::string_view kFeaturePrefix = "http://www.w3.org/TR/SVG11/feature#";
// Matched exactly, case included, against what follows the prefix in a token: "...feature#Shape"
// is supported, "...feature#shape" is not.
constexpr std::string_view kFeatureNames[] = {
    "SVG", "SVGDOM", "SVG-static", "CoreAttribute", "Structure", "BasicStructure", "ContainerAttribute",
    "ConditionalProcessing", "Image", "Style", "Shape", "Text", "PaintAttribute", "OpacityAttribute",
    "GraphicsAttribute", "Marker", "Gradient", "Pattern", "Clip", "Filter", "XlinkAttribute", "Hyperlinking",
    "Font", "BasicFont",
};

// One locale: its name as the Windows runtime gives it, its POSIX language
// and country, and its language tag. The first row of a language carries
// the bare language code; a name seen twice finds its first row only.
struct LocaleRow {
  // Compared as a whole, code page included, so "German_Austria.1250" does not find the row ending
  // in ".1252".
  std::string_view windowsName;
  // Compared by language and country after splitting at the underscore; a locale name without a
  // country takes the first row of its language.
  std::string_view posixName;
  std::string_view tag;
};

// Searches stop at the first match, so row order matters. "de_DE" and plain "de" both reach the
// row tagged "de", which later matches any German tag; with "de-AT" moved to the front, plain "de"
// would turn into Austrian German.
constexpr LocaleRow kLocales[] = {
    {"Afrikaans_South Africa.1252", "af_ZA", "af"},
    {"Arabic_Saudi Arabia.1256", "ar_SA", "ar"},
    {"Arabic_Algeria.1256", "ar_DZ", "ar-DZ"},
    {"Arabic_Egypt.1256", "ar_EG", "ar-EG"},
    {"Arabic_Iraq.1256", "ar_IQ", "ar-IQ"},
    {"Arabic_Jordan.1256", "ar_JO", "ar-JO"},
    {"Arabic_Kuwait.1256", "ar_KW", "ar-KW"},
    {"Arabic_Lebanon.1256", "ar_LB", "ar-LB"},
    {"Arabic_Libya.1256", "ar_LY", "ar-LY"},
    {"Arabic_Morocco.1256", "ar_MA", "ar-MA"},
    {"Arabic_Oman.1256", "ar_OM", "ar-OM"},
    {"Arabic_Qatar.1256", "ar_QA", "ar-QA"},
    {"Arabic_Saudi Arabia.1256", "ar_SA", "ar-SA"},
    {"Arabic_Tunisia.1256", "ar_TN", "ar-TN"},
    {"Arabic_Yemen.1256", "ar_YE", "ar-YE"},
    {"Belarusian_Belarus.1251", "be_BY", "be"},
    {"Bulgarian_Bulgaria.1251", "bg_BG", "bg"},
    {"Catalan_Spain.1252", "ca_ES", "ca"},
    {"Czech_Czech Republic.1250", "cs_CZ", "cs"},
    {"Danish_Denmark.1252", "da_DK", "da"},
    {"German_Germany.1252", "de_DE", "de"},
    {"German_Austria.1252", "de_AT", "de-AT"},
    {"German_Switzerland.1252", "de_CH", "de-CH"},
    {"German_Germany.1252", "de_DE", "de-DE"},
    {"German_Liechtenstein.1252", "de_LI", "de-LI"},
    {"German_Luxembourg.1252", "de_LU", "de-LU"},
    {"Greek_Greece.1253", "el_GR", "el"},
    {"English_United States.1252", "en_US", "en"},
    {"English_Australia.1252", "en_AU", "en-AU"},
    {"English_Belize.1252", "en_BZ", "en-BZ"},
    {"English_Canada.1252", "en_CA", "en-CA"},
    {"English_Ireland.1252", "en_IE", "en-IE"},
    {"English_Jamaica.1252", "en_JM", "en-JM"},
    {"English_New Zealand.1252", "en_NZ", "en-NZ"},
    {"English_Trinidad y Tobago.1252", "en_TT", "en-TT"},
    {"English_United Kingdom.1252", "en_GB", "en-UK"},
    {"English_South Africa.1252", "en_ZA", "en-ZA"},
    {"Spanish - Modern Sort_Spain.1252", "es_ES", "es"},
    {"Spanish_Argentina.1252", "es_AR", "es-AR"},
    {"Spanish_Bolivia.1252", "es_BO", "es-BO"},
    {"Spanish_Chile.1252", "es_CL", "es-CL"},
    {"Spanish_Colombia.1252", "es_CO", "es-CO"},
    {"Spanish_Costa Rica.1252", "es_CR", "es-CR"},
    {"Spanish_Dominican Republic.1252", "es_DO", "es-DO"},
    {"Spanish_Ecuador.1252", "es_EC", "es-EC"},
    {"Spanish - Modern Sort_Spain.1252", "es_ES", "es-ES"},
    {"Spanish_Guatemala.1252", "es_GT", "es-GT"},
    {"Spanish_Honduras.1252", "es_HN", "es-HN"},
    {"Spanish_Mexican.1252", "es_MX", "es-MX"},
    {"Spanish_Nicaragua.1252", "es_NI", "es-NI"},
    {"Spanish_Panama.1252", "es_PA", "es-PA"},
    {"Spanish_Paraguay.1252", "es_PY", "es-PY"},
    {"Spanish_Peru.1252", "es_PE", "es-PE"},
    {"Spanish_Puerto Rico.1252", "es_PR", "es-PR"},
    {"Spanish_El Salvador.1252", "es_SV", "es-SV"},
    {"Spanish_Uruguay.1252", "es_UY", "es-UY"},
    {"Spanish_Venezuela.1252", "es_VE", "es-VE"},
    {"Estonian_Estonia.1257", "et_EE", "et"},
    {"Basque_Spain.1252", "eu_ES", "eu"},
    {"Finnish_Finland.1252", "fi_FI", "fi"},
    {"French_France.1252", "fr_FR", "fr"},
    {"French_Belgium.1252", "fr_BE", "fr-BE"},
    {"French_Canada.1252", "fr_CA", "fr-CA"},
    {"French_Switzerland.1252", "fr_CH", "fr-CH"},
    {"French_France.1252", "fr_FR", "fr-FR"},
    {"French_Luxembourg.1252", "fr_LU", "fr-LU"},
    {"Faeroese_Faeroe Islands.1252", "fo_FO", "fo"},
    {"Hebrew_Israel.1255", "he_IL", "he"},
    {"Croatian_Croatia.1250", "hr_HR", "hr"},
    {"Hungarian_Hungary.1250", "hu_HU", "hu"},
    {"Indonesian_Indonesia.1252", "id_ID", "id"},
    {"Icelandic_Iceland.1252", "is_IS", "is"},
    {"Italian_Italy.1252", "it_IT", "it"},
    {"Italian_Switzerland.1252", "it_CH", "it-CH"},
    {"Japanese_Japan.932", "ja_JP", "ja"},
    {"Korean_Korea.949", "ko_KR", "ko"},
    {"Lithuanian_Lithuania.1257", "lt_LT", "lt"},
    {"Latvian_Latvia.1257", "lv_LV", "lv"},
    {"Dutch_Netherlands.1252", "nl_NL", "nl"},
    {"Dutch_Belgium.1252", "nl_BE", "nl-BE"},
    {"Norwegian (Nynorsk)_Norway.1252", "nn_NO", "no"},
    {"Polish_Poland.1250", "pl_PL", "pl"},
    {"Portuguese_Portugal.1252", "pt_PT", "pt"},
    {"Portuguese_Brazil.1252", "pt_BR", "pt-BR"},
    {"Romanian_Romania.1250", "ro_RO", "ro"},
    {"Russian_Russia.1251", "ru_RU", "ru"},
    {"Slovak_Slovakia.1250", "sk_SK", "sk"},
    {"Slovene_Slovenia.1250", "sl_SI", "sl"},
    {"Albanian_Albania.1250", "sq_AL", "sq"},
    {"Serbian (Latin)_Serbia.1250", "sr_RS", "sr"},
    {"Swedish_Sweden.1252", "sv_SE", "sv"},
    {"Swedish_Finland.1252", "sv_FI", "sv-FI"},
    {"Thai_Thailand.874", "th_TH", "th"},
    {"Turkish_Turkey.1254", "tr_TR", "tr"},
    {"Ukrainian_Ukraine.1251", "uk_UA", "uk"},
    {"Vietnamese_Viet Nam.1258", "vi_VN", "vi"},
    {"Chinese(PRC)_People's Republic of China.936", "zh_CN", "zh"},
    {"Chinese(PRC)_Hong Kong.950", "zh_HK", "zh-HK"},
    {"Chinese(Singapore)_Signapore.936", "zh_SG", "zh-SG"},
    {"Chinese(Taiwan)_Taiwan.950", "zh_TW", "zh-TW"},
};
// Adding or removing a locale means changing this number too, or the build stops.
static_assert(std::size(kLocales) == 100);

// Ties a condition to the attribute that states it and to the characters that split its value.
struct ConditionRow {
  SVGCondition condition;
  VyrDOMName attribute;
  // Commas separate languages; the other lists are separated by blanks only.
  std::string_view separators;
};

// SVGConditionPasses indexes this table with the enumerator's value, so the rows must stay in the
// order of those values. It is also the order in which SVGConditionsPass tests them.
constexpr ConditionRow kConditions[] = {
    {SVGCondition::RequiredFeatures, "requiredFeatures", " \t\r\n"},
    {SVGCondition::RequiredExtensions, "requiredExtensions", " \t\r\n"},
    {SVGCondition::SystemLanguage, "systemLanguage", " \t\r\n,"},
};

// Runs of separators, leading and trailing ones included, give no empty tokens: " a,,b " split on
// blanks and commas gives "a" and "b". Text that is empty or all separators gives an empty list.
// The tokens are views into iText, whose characters must outlive them.
std::vector<std::string_view> SplitTokens(std::string_view iText, std::string_view iSeparators) {
  std::vector<std::string_view> tokens;
  std::size_t position = iText.find_first_not_of(iSeparators);
  while (position != std::string_view::npos) {
    const std::size_t end = iText.find_first_of(iSeparators, position);
    // For the last token end may be npos; substr then cuts the oversized length down to what is
    // left.
    tokens.push_back(iText.substr(position, end - position));
    position = end == std::string_view::npos ? end : iText.find_first_not_of(iSeparators, end);
  }
  return tokens;
}

bool IsSupportedFeature(std::string_view iToken) {
  // substr shortens itself to the token's length, so a token shorter than the prefix simply
  // compares unequal.
  if (iToken.substr(0, kFeaturePrefix.size()) != kFeaturePrefix) return false;
  const std::string_view name = iToken.substr(kFeaturePrefix.size());
  for (std::string_view feature : kFeatureNames)
    if (name == feature) return true;
  return false;
}

// The language and country of a POSIX locale name, its codeset and
// modifier dropped.
struct PosixLocale {
  std::string_view language;
  std::string_view country;
};

// "de_AT.UTF-8@euro" is cut at the first "." or "@" to "de_AT" and gives "de" and "AT"; "de" gives
// an empty country. Both parts are views into the name passed in.
PosixLocale SplitPosixName(std::string_view iName) {
  iName = iName.substr(0, iName.find_first_of(".@"));
  const std::size_t underscore = iName.find('_');
  if (underscore == std::string_view::npos) return {iName, {}};
  return {iName.substr(0, underscore), iName.substr(underscore + 1)};
}

// A country that is given must match as well: "de_AT" finds the Austrian row, while "de_BE" finds
// none and does not fall back to "de". Names such as "C" or "POSIX" also give null.
const LocaleRow* FindPosixLocale(std::string_view iName) {
  const PosixLocale wanted = SplitPosixName(iName);
  if (wanted.language.empty()) return nullptr;
  for (const LocaleRow& row : kLocales) {
    const PosixLocale known = SplitPosixName(row.posixName);
    if (known.language == wanted.language && (wanted.country.empty() || known.country == wanted.country))
      return &row;
  }
  return nullptr;
}

}  // namespace

// The full Windows name is tried first, then the POSIX reading. "German_Austria.1252" and
// "de_AT.UTF-8" both give "de-AT"; a locale in neither column gives an empty string, with which
// every language test fails.
VyrUnicodeString SVGLanguageOfLocale(std::string_view iLocaleName) {
  for (const LocaleRow& row : kLocales)
    if (row.windowsName == iLocaleName) return VyrUnicodeString(row.tag);
  const LocaleRow* pRow = FindPosixLocale(iLocaleName);
  return pRow ? VyrUnicodeString(pRow->tag) : VyrUnicodeString();
}

// The variables are asked in POSIX order of precedence, and one that is set but empty counts as
// unset, so LC_ALL="" lets LANG decide.
std::string SVGUserLocaleName() {
  for (const char* pVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* pValue = std::getenv(pVariable);
    if (pValue && *pValue) return pValue;
  }
  // A null name only asks; the process locale stays as it is.
  const char* pCurrent = std::setlocale(LC_ALL, nullptr);
  // Returned as a string of its own, because a later setlocale call may overwrite the buffer
  // behind the pointer.
  return pCurrent ? pCurrent : "";
}

const VyrUnicodeString& SVGUserLanguage(SVGParserContext& ioContext) {
  // A flag of its own marks the work as done, since an empty language is a valid result and would
  // otherwise be looked up again for each element. Changes to the environment after the first call
  // have no effect on this context.
  if (!ioContext.userLanguageKnown) {
    ioContext.userLanguage = SVGLanguageOfLocale(SVGUserLocaleName());
    ioContext.userLanguageKnown = true;
  }
  return ioContext.userLanguage;
}

// Lowers ASCII letters by hand, so the result does not depend on the process locale. "en-UK"
// becomes "en-uk" and then "en-gb", the same as a document's "en-GB"; "en-ukx" is left alone
// because the subtag does not end after "uk".
std::string SVGComparableLanguageTag(std::string_view iTag) {
  std::string tag;
  tag.reserve(iTag.size());
  for (char c : iTag) tag += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  // "UK" is no region code; the locale table gives it for Great Britain.
  // Only a subtag after the language is a region ("uk" alone is Ukrainian).
  for (std::size_t at = tag.find("-uk"); at != std::string::npos; at = tag.find("-uk", at + 1))
    if (at + 3 == tag.size() || tag[at + 3] == '-') tag.replace(at + 1, 2, "gb");
  return tag;
}

namespace {

// Whether iLonger is iShorter followed by "-" and more subtags.
bool ExtendsTag(std::string_view iLonger, std::string_view iShorter) {
  // The "-" must stand right after the shorter tag, so "de-at" extends "de" but "den" does not.
  // The size test comes first and keeps the index within iLonger.
  return iLonger.size() > iShorter.size() && iLonger[iShorter.size()] == '-' &&
         iLonger.substr(0, iShorter.size()) == iShorter;
}

}  // namespace

// One matching token is enough, and a match may be looser on either side: a user with "de-AT"
// passes "de", and a user with "de" passes "de-CH". "de-AT" and "de-CH" do not match each other.
bool SVGLanguageTestPasses(SVGParserContext& ioContext, std::span<const std::string_view> iTokens) {
  const VyrUnicodeString& userLanguage = SVGUserLanguage(ioContext);
  // Without a known language no token can match, so an element carrying "systemLanguage" is left
  // out whatever it lists.
  if (userLanguage.IsEmpty()) return false;
  const std::string language = SVGComparableLanguageTag(userLanguage.View());
  for (std::string_view token : iTokens) {
    const std::string tag = SVGComparableLanguageTag(token);
    if (tag == language || ExtendsTag(tag, language) || ExtendsTag(language, tag)) return true;
  }
  return false;
}

// An absent attribute passes, but one that is present without tokens fails, for instance
// systemLanguage="" or ",". A null element passes after the check. iCondition must be one of the
// table's conditions, as the index is not tested.
bool SVGConditionPasses(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                        SVGCondition iCondition) {
  if (!VYR_CHECK(ispXMLElement)) return true;
  const ConditionRow& row = kConditions[static_cast<int>(iCondition)];
  std::string_view value;
  if (ispXMLElement->getAttributeView(row.attribute, value) != VYR_DOM_OK) return true;
  const std::vector<std::string_view> tokens = SplitTokens(value, row.separators);
  if (tokens.empty()) return false;
  switch (iCondition) {
    case SVGCondition::RequiredFeatures:
      for (std::string_view token : tokens)
        if (!IsSupportedFeature(token)) return false;
      return true;
    // No extension is supported, so naming even one fails the condition.
    case SVGCondition::RequiredExtensions: return false;
    case SVGCondition::SystemLanguage: return SVGLanguageTestPasses(ioContext, tokens);
  }
  return false;
}

// All three must hold, and the first failure ends the loop. As the language comes last, the user's
// locale is not looked up for an element already ruled out by its features or extensions.
bool SVGConditionsPass(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  for (const ConditionRow& row : kConditions)
    if (!SVGConditionPasses(ioContext, ispXMLElement, row.condition)) return false;
  return true;
}
