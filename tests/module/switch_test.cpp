/*
 * Interprets small SVG drawings and checks which child of a switch element is kept, then checks
 * where the user's language comes from: the mapping of locale names to tags and the reading of
 * environment variables. InterpretSwitch wraps the children in a 100 by 100 drawing, and SwitchOf
 * takes the resulting element from the root's first place. The language normally enters through
 * the test options; when it is left out, the environment decides. That test changes process-wide
 * variables, so scoped guards put them back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "VyrTestSupport.h"
#include "core/SVGParserContext.h"
#include "structure/SVGConditions.h"

namespace {

// The default language keeps the outcome independent of the machine's own locale. std::nullopt
// leaves the option unset, which is how a test asks for the environment's language.
VyrTestResult InterpretSwitch(const std::string& iChildren, std::optional<std::string> iLanguage = "en") {
  VyrTestOptions options;
  options.language = std::move(iLanguage);
  return VyrInterpretSnippet(R"svg(<svg width="100" height="100"><switch>)svg" + iChildren + "</switch></svg>", options);
}

// Null means that there is no root or that its first child is not a switch, so callers assert
// before they dereference. They also keep the result in a variable while they use this raw
// pointer.
VyrPrtSwitchElt* SwitchOf(const VyrTestResult& iResult) {
  VyrPrtImageElt* root = iResult.Root();
  return root ? VyrDynamicCast<VyrPrtSwitchElt>(root->GetChild(0)) : nullptr;
}

// In the rows with a condition on the rect, the circle is the fallback without conditions, so the
// class name of the kept child tells whether the condition passed.
TEST(Switch, ChoosesTheFirstChildWhoseConditionsPass) {
  // The common prefix of the feature names; rows append Shape, Structure or Animation to it.
  constexpr const char* kFeature = "http://www.w3.org/TR/SVG11/feature#";
  struct Case {
    const char* name;
    // An owning string, because the feature rows build their text at run time and a plain pointer
    // would outlive that temporary.
    std::string children;
    const char* language;
    const char* chosenClass;  // "" when the switch holds nothing
  } cases[] = {
      {"a French child is passed over for one without conditions",
       R"svg(<rect systemLanguage="fr"/><circle/>)svg", "en", "VyrPrtCircleElt"},
      {"the user's language itself", R"svg(<rect systemLanguage="en"/><circle/>)svg", "en", "VyrPrtRectangleElt"},
      {"a subtag of the user's language", R"svg(<rect systemLanguage="en-US"/><circle/>)svg", "en", "VyrPrtRectangleElt"},
      {"a sibling tag of the user's language", R"svg(<rect systemLanguage="en-US"/><circle/>)svg", "en-UK",
       "VyrPrtCircleElt"},
      {"Great Britain for the table's United Kingdom", R"svg(<rect systemLanguage="en-GB"/><circle/>)svg", "en-UK",
       "VyrPrtRectangleElt"},
      {"tags compare in any case", R"svg(<rect systemLanguage="EN-gb"/><circle/>)svg", "en-UK",
       "VyrPrtRectangleElt"},
      {"the bare language for a user of a region", R"svg(<rect systemLanguage="fr,en"/><circle/>)svg", "en-UK",
       "VyrPrtRectangleElt"},
      {"Ukrainian is no region", R"svg(<rect systemLanguage="gb"/><circle/>)svg", "uk", "VyrPrtCircleElt"},
      {"a comma-separated list", R"svg(<rect systemLanguage="de, fr"/><circle/>)svg", "fr", "VyrPrtRectangleElt"},
      {"a list without blanks", R"svg(<rect systemLanguage="de,en-AU"/><circle/>)svg", "en", "VyrPrtRectangleElt"},
      {"an empty language list", R"svg(<rect systemLanguage=" "/><circle/>)svg", "en", "VyrPrtCircleElt"},
      {"a user without a language", R"svg(<rect systemLanguage="en"/><circle/>)svg", "", "VyrPrtCircleElt"},
      {"any required extension", R"svg(<rect requiredExtensions="http://example.org/ext"/><circle/>)svg", "en",
       "VyrPrtCircleElt"},
      {"supported features", std::string(R"svg(<rect requiredFeatures=")svg") + kFeature + "Shape " + kFeature +
                                 R"svg(Structure"/><circle/>)svg",
       "en", "VyrPrtRectangleElt"},
      {"one unsupported feature", std::string(R"svg(<rect requiredFeatures=")svg") + kFeature + "Shape " + kFeature +
                                      R"svg(Animation"/><circle/>)svg",
       "en", "VyrPrtCircleElt"},
      {"a foreignObject is never chosen", R"svg(<foreignObject/><circle/>)svg", "en", "VyrPrtCircleElt"},
      {"every condition must pass", R"svg(<rect systemLanguage="en" requiredExtensions="x"/><circle/>)svg", "en",
       "VyrPrtCircleElt"},
      {"only the first qualifying child", R"svg(<rect/><circle/>)svg", "en", "VyrPrtRectangleElt"},
      {"no child qualifies", R"svg(<rect systemLanguage="fr"/>)svg", "en", ""},
      {"a group as the chosen child", R"svg(<g systemLanguage="en"><rect/></g>)svg", "en", "VyrPrtGroupElt"},
      {"a nested switch", R"svg(<switch><rect systemLanguage="fr"/><circle/></switch>)svg", "fr", "VyrPrtSwitchElt"},
  };
  // Tags match along their hyphen in both directions: user en accepts en-US, and user en-UK
  // accepts the bare en in "fr,en". Two regions do not match each other, so en-UK refuses en-US,
  // while en-GB counts as en-UK.
  for (const Case& c : cases) {
    VyrTestResult result = InterpretSwitch(c.children, c.language);
    VyrPrtSwitchElt* pSwitch = SwitchOf(result);
    ASSERT_NE(pSwitch, nullptr) << c.name;
    if (*c.chosenClass == '\0') {
      // The switch itself stays in the tree when nothing qualifies: a lone rect asking for fr
      // under user en leaves it with no children.
      EXPECT_EQ(pSwitch->GetChildCount(), 0) << c.name;
      continue;
    }
    // Exactly one child also shows that later candidates are dropped: a rect and a circle without
    // conditions leave only the rect.
    ASSERT_EQ(pSwitch->GetChildCount(), 1) << c.name;
    EXPECT_STREQ(pSwitch->GetChild(0)->ClassName(), c.chosenClass) << c.name;
  }
}

// A desc carries no condition, so it uses up the single choice. Its text goes to the switch, and
// the rect behind it is not considered.
TEST(Switch, ADescriptionChosenFirstDescribesTheSwitchAndDrawsNothing) {
  VyrTestResult result = InterpretSwitch("<desc>about</desc><rect/>");
  VyrPrtSwitchElt* pSwitch = SwitchOf(result);
  ASSERT_NE(pSwitch, nullptr);
  EXPECT_EQ(pSwitch->GetDescription().View(), "about");
  EXPECT_EQ(pSwitch->GetChildCount(), 0);
  // The whole text is compared, so any further counted element would fail here.
  EXPECT_EQ(result.StatisticsText(), "Description count = 1");
}

TEST(Switch, ItsOwnTransformAndPaintReachTheChosenChild) {
  VyrTestOptions options;
  // Without the turned y axis the expected point equals the attribute: translate(0 40) moves the
  // origin to (0,40).
  options.clockwise = false;
  VyrTestResult result = VyrInterpretSnippet(
      R"svg(<svg width="100" height="100"><switch transform="translate(0 40)" fill="#00ff00">)svg"
      R"svg(<rect width="5" height="5"/></switch><rect width="5" height="5"/></svg>)svg",
      options);
  VyrPrtSwitchElt* pSwitch = SwitchOf(result);
  ASSERT_TRUE(pSwitch && pSwitch->GetChildCount() == 1);
  EXPECT_EQ(pSwitch->GetTransformAttributes().GetMatrix().Apply({0, 0}), VyrMathPoint2D(0, 40));
  auto* inside = VyrDynamicCast<VyrPrtBaseShapeElt>(pSwitch->GetChild(0));
  // This rect has the same attributes as the one inside, so a difference in fill can only come
  // from the switch.
  auto* after = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(1));
  ASSERT_TRUE(inside && after);
  // The fill stops with the switch.
  EXPECT_NE(inside->GetFillAttributes(), after->GetFillAttributes());
}

// The codeset after the dot and the modifier after the at sign are ignored: de_DE.UTF-8@euro gives
// de. Some regions reduce to the bare language, as fr_FR to fr, while others keep theirs, as de_AT
// to de-AT. The long Windows names go through the same function.
TEST(LocaleTable, MapsLocaleNamesToLanguageTags) {
  struct Case {
    const char* locale;
    const char* tag;
  } cases[] = {
      {"fr_FR", "fr"},
      {"de_AT", "de-AT"},
      {"en_GB", "en-UK"},
      {"en_US", "en"},
      {"en_US.UTF-8", "en"},
      {"de_DE.UTF-8@euro", "de"},
      {"sr_RS@latin", "sr"},
      {"pt_BR.ISO-8859-1", "pt-BR"},
      {"fr", "fr"},            // a language alone: the language's first row
      {"fr_XX", ""},           // a country the table does not have
      {"French_France.1252", "fr"},
      {"English_United Kingdom.1252", "en-UK"},
      {"Spanish - Modern Sort_Spain.1252", "es"},
      {"C", ""},
      {"POSIX", ""},
      {"C.UTF-8", ""},
      {"", ""},
      {"_", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SVGLanguageOfLocale(c.locale).View(), c.tag) << c.locale;
}

// Restores an environment variable on destruction.
class ScopedEnvironment {
public:
  // A null value removes the variable for the lifetime of the guard.
  ScopedEnvironment(const char* ipName, const char* ipValue) : _name(ipName) {
    // The old value is copied because a later setenv or unsetenv may invalidate the pointer from
    // getenv.
    if (const char* pOld = std::getenv(ipName)) _old = pOld;
    if (ipValue)
      setenv(ipName, ipValue, 1);
    else
      unsetenv(ipName);
  }
  // A variable that did not exist before is removed again, not left behind with an empty value.
  ~ScopedEnvironment() {
    if (_old)
      setenv(_name, _old->c_str(), 1);
    else
      unsetenv(_name);
  }

private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
  const char* _name;
  std::optional<std::string> _old;
};

TEST(UserLanguage, ComesFromTheEnvironmentInOrderWithoutSettingTheLocale) {
  // LC_ALL outranks the other two, so a value set on the machine would hide them.
  ScopedEnvironment all("LC_ALL", nullptr);
  ScopedEnvironment messages("LC_MESSAGES", "de_AT.UTF-8");
  ScopedEnvironment lang("LANG", "fr_FR.UTF-8");
  EXPECT_EQ(SVGUserLocaleName(), "de_AT.UTF-8");
  {
    // The inner guard ends with the block and removes LC_ALL again, so the interpretation below
    // sees LC_MESSAGES.
    ScopedEnvironment first("LC_ALL", "en_GB");
    EXPECT_EQ(SVGUserLocaleName(), "en_GB");
  }

  // A null locale only queries the setting. The answer is copied because later setlocale calls may
  // overwrite it.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // Without a language from the host, the environment's decides.
  VyrTestResult result = InterpretSwitch(R"svg(<rect systemLanguage="de-AT"/><circle/>)svg", std::nullopt);
  VyrPrtSwitchElt* pSwitch = SwitchOf(result);
  ASSERT_TRUE(pSwitch && pSwitch->GetChildCount() == 1);
  // de_AT.UTF-8 becomes de-AT, which the rect asks for; the fr of LANG would have led to the
  // circle.
  EXPECT_STREQ(pSwitch->GetChild(0)->ClassName(), "VyrPrtRectangleElt");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
