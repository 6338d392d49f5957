#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "core/SVGParserContext.h"
#include "styling/SVGColour.h"
#include "styling/SVGKeywordTable.h"

namespace {

// Rows that match one another ignoring case, a keyword that is a prefix of
// another, and bytes outside ASCII.
constexpr SVGKeywordTable kTable{{
    {"Round", 1},
    {"round", 2},
    {"rounder", 3},
    {"\xC3\xA9t\xC3\xA9", 4},
    {"a-very-long-keyword-name", 5},
}};

TEST(KeywordTable, FindsTheFirstMatchingRowAsAScanWould) {
  struct Case {
    const char* text;
    std::optional<int> ignoringCase;
    std::optional<int> exact;
  };
  const Case cases[] = {
      {"ROUND", 1, std::nullopt},
      {"round", 1, 2},
      {"Round", 1, 1},
      {"rounder", 3, 3},
      {"RoUnDeR", 3, std::nullopt},
      {"roun", std::nullopt, std::nullopt},
      {"roundest", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"\xC3\xA9t\xC3\xA9", 4, 4},
      // Only ASCII letters fold.
      {"\xC3\x89t\xC3\x89", std::nullopt, std::nullopt},
      {"A-VERY-LONG-KEYWORD-NAME", 5, std::nullopt},
      {"a-very-long-keyword-namf", std::nullopt, std::nullopt},
      {"a-very-long-keyword-name-and-more", std::nullopt, std::nullopt},
  };
  auto valueOf = [](const SVGKeywordValue* ipRow) { return ipRow ? std::optional<int>(ipRow->value) : std::nullopt; };
  for (const Case& c : cases) {
    EXPECT_EQ(valueOf(kTable.Find(c.text)), c.ignoringCase) << c.text;
    EXPECT_EQ(valueOf(kTable.FindExact(c.text)), c.exact) << c.text;
  }
  EXPECT_EQ(kTable.Rows().size(), 5u);
  EXPECT_EQ(kTable.Rows()[2].keyword, "rounder");
}

// The lookup reads keywords a word at a time: every length around the word
// sizes must still be found in any case and missed for one changed byte.
TEST(KeywordTable, EveryLengthIsFoundWholeAndMissedForOneChangedByte) {
  constexpr SVGKeywordTable kLengths{{
      {"a", 1},         {"ab", 2},         {"abc", 3},         {"abcd", 4},         {"abcde", 5},
      {"abcdefg", 7},   {"abcdefgh", 8},   {"abcdefghi", 9},   {"abcdefghijklmno", 15},
      {"abcdefghijklmnop", 16},            {"abcdefghijklmnopq", 17},               {"abcdefghijklmnopqrstuvwx", 24},
  }};
  for (const SVGKeywordValue& row : kLengths.Rows()) {
    const std::string keyword(row.keyword);
    std::string upper = keyword;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_NE(kLengths.Find(upper), nullptr) << upper;
    EXPECT_EQ(kLengths.Find(upper)->value, row.value) << upper;
    EXPECT_EQ(kLengths.FindExact(upper), nullptr) << upper;
    ASSERT_NE(kLengths.FindExact(keyword), nullptr) << keyword;
    EXPECT_EQ(kLengths.FindExact(keyword)->value, row.value) << keyword;
    for (std::size_t at = 0; at < keyword.size(); ++at) {
      std::string text = upper;
      text[at] = static_cast<char>(keyword[at] + 1);
      EXPECT_EQ(kLengths.Find(text), nullptr) << text;
    }
  }
  // '-' and '\r' differ by the case bit alone, so these hash as the
  // keywords do, but only letters fold.
  EXPECT_EQ(kTable.Find("a\rvery-long-keyword-name"), nullptr);
  EXPECT_EQ(kTable.Find("a-very-long-keyword\rname"), nullptr);
  constexpr SVGKeywordTable kShort{{{"x-y", 1}}};
  EXPECT_EQ(kShort.Find("X\rY"), nullptr);
  EXPECT_NE(kShort.Find("X-Y"), nullptr);
}

TEST(KeywordTable, KeywordListsAnswerMembership) {
  constexpr auto kList = SVGKeywordList("hidden", "collapse");
  EXPECT_TRUE(kList.Contains("Collapse"));
  EXPECT_FALSE(kList.Contains("visible"));
  EXPECT_FALSE(kList.Contains("hidden "));
}

// Every colour name is found in any case, as its own row: no entry of the
// index is lost or shadowed.
TEST(KeywordTable, EveryColourNameIsFoundInAnyCase) {
  for (const SVGColourKeyword& keyword : SVGColourKeywords()) {
    std::string upper(keyword.name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string mixed(keyword.name);
    mixed[0] = upper[0];
    for (const std::string& text : {std::string(keyword.name), upper, mixed})
      EXPECT_EQ(SVGFindColourKeyword(text), &keyword) << text;
    EXPECT_EQ(SVGFindColourKeyword(std::string(keyword.name) + "x"), nullptr) << keyword.name;
    EXPECT_EQ(SVGFindColourKeyword(keyword.name.substr(1)), nullptr) << keyword.name;
  }
}

// Plain integer components take a short road; the others still read as
// the host conversions read them.
TEST(ColourComponents, ReadAlikeOnEitherRoad) {
  struct Case {
    const char* value;
    std::array<unsigned char, 3> rgb;
  };
  const Case cases[] = {
      {"rgb(+7,-0,000000012)", {7, 0, 12}},
      {"rgb(999999999,0,0)", {255, 0, 0}},
      {"rgb(1234567890,0,0)", {255, 0, 0}},
      // Read as 1 by the integer conversion, but huge as a double.
      {"rgb(1e10,0,0)", {255, 0, 0}},
      {"rgb(-1e10,5,0)", {0, 5, 0}},
      {"rgb(12.9,3x,0)", {12, 3, 0}},
      // "1e3%" reads as 1% here: whole numbers only, and 1000 is not huge.
      {"rgb(50%,+100%,1e3%)", {127, 255, 2}},
  };
  SVGParserContext context;
  VyrSmartPtr<VyrPrtImageElt> image = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  context._pImageElt = image.Get();
  for (const Case& c : cases) {
    std::uint32_t index = 0;
    ASSERT_EQ(SVGReadColour(context, c.value, index), 1) << c.value;
    unsigned char red = 0, green = 0, blue = 0;
    ASSERT_TRUE(image->GetColorTable()->GetColour(index, red, green, blue));
    EXPECT_EQ((std::array{red, green, blue}), c.rgb) << c.value;
  }
}

}  // namespace
