#pragma once
// Conditional processing: the feature, extension and language tests a
// switch runs on each of its children, and the user's language they use.

#include <span>
#include <string>
#include <string_view>

#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"

struct SVGParserContext;

/// The conditional attributes, in the order a switch evaluates them.
enum class SVGCondition { RequiredFeatures, RequiredExtensions, SystemLanguage };

/// The language tag the locale table gives a locale name, or "" when it has
/// none. A name as the Windows runtime gives it ("French_France.1252") is
/// looked up as written; a POSIX one (ll_CC.codeset@modifier) by its
/// language and country ("de_AT.UTF-8" gives "de-AT", "en_GB" "en-UK"), a
/// bare language ("fr") by the first row of that language. "C" and "POSIX"
/// give "".
VyrUnicodeString SVGLanguageOfLocale(std::string_view iLocaleName);

/// The name of the user's locale, read without setting the process locale
/// (setting it would change how the whole host formats and reads numbers):
/// the first non-empty one of LC_ALL, LC_MESSAGES and LANG, else what
/// setlocale answers when only asked.
std::string SVGUserLocaleName();

/// The user's language for conditional processing: the tag the host set on
/// the context, else the one of the user's locale, found once per context.
const VyrUnicodeString& SVGUserLanguage(SVGParserContext& ioContext);

/// A language tag as the language test compares it: in lower case, with a
/// region "UK" read as "GB" ("en-UK" gives "en-gb").
std::string SVGComparableLanguageTag(std::string_view iTag);

/// True when some token names the user's language: the same tag, the tag
/// with more subtags ("en-US" for "en"), or a shorter form of it ("en" for
/// "en-GB"), compared as SVGComparableLanguageTag gives them; false when the
/// user has no language.
bool SVGLanguageTestPasses(SVGParserContext& ioContext, std::span<const std::string_view> iTokens);

/// Evaluates one conditional attribute of the element: an absent one
/// passes, an empty one fails, "requiredFeatures" passes when every token
/// is a supported feature, "requiredExtensions" never (none is supported),
/// "systemLanguage" by the language test. A null element passes after a
/// reported check.
bool SVGConditionPasses(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                        SVGCondition iCondition);

/// True when all three conditional attributes pass, evaluated in order up
/// to the first that fails.
bool SVGConditionsPass(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
