/*
 * Checks VyrUnicodeString: comparing and searching with ASCII case folded, decoding UTF-16 and
 * UTF-8, scanning numbers and formatting them. Apart from the UTF-16 test, the tests walk tables
 * of texts and expected results. Comparing and searching run each row through the member and the
 * static form, which must agree. Characters outside ASCII are mostly written as byte escapes, so
 * those rows do not depend on the encoding of the source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/VyrUnicodeString.h"

namespace {

TEST(UnicodeStringCompare, AnswersIdenticalEquivalentOrDifferent) {
  struct Case {
    const char* left;
    const char* right;
    // 2 for the same bytes, 1 when just the case of ASCII letters differs, 0 otherwise. The last
    // row differs in case outside ASCII and so gives 0.
    int result;
  };
  const Case cases[] = {{"#F80", "#F80", 2}, {"#F80", "#f80", 1}, {"svg", "SVG", 1},
                        {"svg", "svg ", 0},  {"", "", 2},         {"\xC3\xA9", "\xC3\x89", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(VyrUnicodeString(c.left).Compare(c.right), c.result) << c.left << " " << c.right;
    EXPECT_EQ(VyrUnicodeString::Compare(c.left, c.right), c.result) << c.left << " " << c.right;
  }
}

TEST(UnicodeStringFindNoCase, FindsTheFirstPlaceFromTheStartGiven) {
  constexpr auto npos = VyrUnicodeString::npos;
  struct Case {
    const char* text;
    const char* what;
    // May equal the text's length: an empty search from 3 in "abc" is found at 3, while from 4 it
    // gives npos.
    std::size_t from;
    // A byte offset from the start of the text, not from the place where the search began: "iCC
    // ICC icc" searched from 1 gives 4.
    std::size_t expected;
  };
  const Case cases[] = {
      {"#F00 ICC-COLOR(p,1)", "icc-color(", 0, 5},
      {"#f00 icc-Color(p,1)", "ICC-COLOR(", 0, 5},
      // A candidate in one case that fails must not hide a later one in the
      // other case.
      {"IcX icy icc", "icc", 0, 8},
      {"iCC ICC icc", "icc", 1, 4},
      {"abcabc", "abc", 3, 3},
      {"abcabc", "abc", 4, npos},
      {"abc", "abcd", 0, npos},
      {"abc", "", 3, 3},
      {"abc", "", 4, npos},
      {"(#1)", "#1)", 0, 1},
      // Only ASCII letters fold: other bytes must match as they are.
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89", 0, npos},
      {"x\xC3\xA9", "\xC3\xA9", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VyrUnicodeString(c.text).FindNoCase(c.what, c.from), c.expected) << c.text << " / " << c.what;
    EXPECT_EQ(VyrUnicodeString::FindNoCase(c.text, c.what, c.from), c.expected) << c.text << " / " << c.what;
  }
}

TEST(UnicodeStringBuild, DecodesUtf16InBothByteOrdersWithSurrogatePairs) {
  // "A", U+00E9, U+1F600 (a surrogate pair), each as big-endian units.
  const unsigned char bigEndian[] = {0x00, 0x41, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00};
  unsigned char littleEndian[sizeof bigEndian];
  for (std::size_t i = 0; i < sizeof bigEndian; i += 2) {
    // Swapping the two bytes of each unit gives the same text in the other byte order, so both
    // calls share one expectation.
    littleEndian[i] = bigEndian[i + 1];
    littleEndian[i + 1] = bigEndian[i];
  }
  const std::string expected = "A\xC3\xA9\xF0\x9F\x98\x80";
  // The count is in 16-bit units, not bytes: the eight bytes are 4 units, and the last two of them
  // join into one character of four UTF-8 bytes.
  EXPECT_EQ(VyrUnicodeString::BuildFromUTF16(bigEndian, 4, true).Str(), expected);
  EXPECT_EQ(VyrUnicodeString::BuildFromUTF16(littleEndian, 4, false).Str(), expected);
  EXPECT_EQ(VyrUnicodeString(expected).ToUTF16(), u"A\u00E9\U0001F600");
  // A lone high surrogate at the end and a lone low one in the middle.
  const char16_t lone[] = {0xDC00, u'x', 0xD83D};
  // Each lone surrogate becomes U+FFFD and the x between them stays. The one at the end also shows
  // that the count is respected when a second half is missing.
  EXPECT_EQ(VyrUnicodeString::BuildFromUTF16(lone, 3).Str(), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(UnicodeStringBuild, ReplacesInvalidUtf8) {
  struct Case {
    std::string bytes;
    std::string expected;
    std::size_t validPrefix;  // what ValidUTF8Prefix answers
  };
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  // Bad input is replaced byte by byte: the three bytes of the encoded surrogate give three
  // U+FFFD, and decoding goes on at the next byte, so the "b" after 0xFF is kept. The prefix is
  // counted in bytes and stops in front of the first bad one.
  const Case cases[] = {
      {"ok \xC3\xA9", "ok \xC3\xA9", 5},
      {"\x80", r, 0},                          // lone continuation byte
      {"\xC0\xAF", r + r, 0},                  // overlong '/'
      {"\xED\xA0\x80", r + r + r, 0},          // encoded surrogate
      {"\xF4\x90\x80\x80", r + r + r + r, 0},  // past U+10FFFF
      {"a\xE2\x82", "a" + r + r, 1},           // cut short at the end
      {"\xFF" "b", r + "b", 0},
      // Runs of ASCII longer than a machine word, around the sequences.
      {"0123456789abcdef\xF0\x9F\x98\x80", "0123456789abcdef\xF0\x9F\x98\x80", 20},
      {"0123456\xC3\xA9" "789abcdef\x80xyz", "0123456\xC3\xA9" "789abcdef" + r + "xyz", 18},
      {std::string(40, 'a') + "\x80", std::string(40, 'a') + r, 40},
      {std::string(31, 'a') + "\xC3\xA9" + std::string(33, 'b'), std::string(31, 'a') + "\xC3\xA9" + std::string(33, 'b'), 66},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VyrUnicodeString::BuildFromUTF8(c.bytes.data(), c.bytes.size()).Str(), c.expected) << c.bytes;
    EXPECT_EQ(VyrUnicodeString::ValidUTF8Prefix(c.bytes.data(), c.bytes.size()), c.validPrefix) << c.bytes;
  }
}

// Leading blanks and one sign are taken, and the scan stops at the first character that is no
// digit, so "  -7px" gives -7. The sign must touch its digits: "- 1" fails.
TEST(UnicodeStringScan, ReadsIntegersLikeTheCFormats) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {{"42", true, 42}, {"  -7px", true, -7}, {"+3", true, 3}, {"x1", false, 0}, {"", false, 0},
                        {"- 1", false, 0}};
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(VyrUnicodeString(c.text).ScanInt(value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  unsigned hex = 0;
  EXPECT_TRUE(VyrUnicodeString("ff8000").ScanHex(hex));
  EXPECT_EQ(hex, 0xFF8000u);
  // A blank and a "0x" in front are passed over, and the semicolon ends the number without failing
  // it.
  EXPECT_TRUE(VyrUnicodeString(" 0x1A;").ScanHex(hex));
  EXPECT_EQ(hex, 0x1Au);
  EXPECT_FALSE(VyrUnicodeString("g1").ScanHex(hex));
}

TEST(UnicodeStringScan, ReadsDoublesLikeTheCFormat) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"1.5e2", true, 150},        {" -.25", true, -0.25},   {"+2", true, 2},
                        {"3px", true, 3},            {"1e-400", true, 0},       {"e1", false, 0},
                        {"+-1", false, 0},           {"", false, 0}};
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(VyrUnicodeString(c.text).ScanDouble(value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  double value = 0;
  // A number past the range counts as read and comes out as infinity with its sign, whereas
  // MMParsingTools::ParseNumber refuses "1e400".
  ASSERT_TRUE(VyrUnicodeString("-1e400").ScanDouble(value));
  EXPECT_EQ(value, -HUGE_VAL);
}

// Six significant digits with trailing zeros dropped, like "%g" in printf. The exponent form
// begins at 1e6 and below 0.0001, so 100000 is written out and 123456789 is rounded to
// 1.23457e+08.
TEST(UnicodeStringFormat, FormatsDoublesAsShortestOfSixDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0.1, "0.1"},     {1e6, "1e+06"},   {100000, "100000"},        {0.0001, "0.0001"},
                        {1e-5, "1e-05"},  {-2.5, "-2.5"},   {123456789, "1.23457e+08"}, {0, "0"},
                        {1.0 / 3, "0.333333"}};
  for (const Case& c : cases) EXPECT_EQ(VyrUnicodeString::FormatDouble(c.value).Str(), c.text) << c.text;
  EXPECT_EQ(VyrUnicodeString::FormatHex(0xFF80u).Str(), "ff80");
  EXPECT_EQ(VyrUnicodeString::FormatInt(-12).Str(), "-12");
}

}  // namespace
