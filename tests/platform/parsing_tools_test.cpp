/*
 * Checks how MMParsingTools reads SVG text: numbers, separators, viewBox rectangles, point lists,
 * arc arguments, whole documents and keywords, and how it writes a file. The earlier tests go
 * through small tables of texts and look at the answer, at where the cursor stops and at whether
 * the outputs keep their start values on failure. The ParseNumberRoads tests at the end compare
 * ParseNumber with std::from_chars, and then with ParseNumberInFull, on listed edge texts and on
 * generated ones. The generators start from constant seeds, so a failing text comes back on the
 * next run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/VyrCheck.h"
#include "parsing/MMParsingTools.h"

namespace {

// A double's bits, so that -0 and 0 or two NaNs are told apart.
std::uint64_t BitsOf(double iValue) { return std::bit_cast<std::uint64_t>(iValue); }

using Points = std::vector<VyrMathPoint2D>;

// A 1 and 400 zeros: the value of 1e400 written without an exponent, past the largest double of
// about 1.8e308. NumberCase keeps a bare pointer into it, so the string has to live as long as the
// tests run.
const std::string kFourHundredDigits = "1" + std::string(400, '0');

// ---------------------------------------------------------------------------
// Numbers at a cursor.

struct NumberCase {
  // Used as the last part of the test's name by the lambda at the instantiation, so googletest
  // needs it to be unique in its table and made of letters, digits or underscores.
  const char* name;
  const char* text;
  bool ok;
  double value;
  // Bytes the cursor must move by, sign, point and exponent included. It counts when ok is true; a
  // failed read is held to 0 instead.
  std::size_t consumed;
};

class CursorNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(CursorNumber, ReadsTheSVGNumberGrammar) {
  const NumberCase& c = GetParam();
  std::string text = c.text;
  const char* cursor = text.data();
  // A value that no case expects, so finding it unchanged after a failure shows that the reader
  // did not write to its output.
  double value = -12345.0;
  ASSERT_EQ(MMParsingTools::ParseNumber(cursor, text.data() + text.size(), value), c.ok);
  EXPECT_EQ(static_cast<std::size_t>(cursor - text.data()), c.ok ? c.consumed : 0u);
  if (c.ok) {
    EXPECT_DOUBLE_EQ(value, c.value);
  } else {
    EXPECT_EQ(value, -12345.0) << "output touched on failure";
  }
}

// An exponent counts when a digit follows it: "1em", "1e" and "1e+" each read as 1 with one byte
// taken, and the letter is left to the caller. The two ends of the range differ: "1e-400" takes
// all 6 bytes and reads as 0, while "1e400" fails and leaves the cursor where it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorNumber,
    testing::Values(NumberCase{"Integer", "42", true, 42, 2}, NumberCase{"PlusSign", "+7", true, 7, 2},
                    NumberCase{"LeadingPointFraction", "-.5", true, -0.5, 3},
                    NumberCase{"TrailingPointIsPartOfTheNumber", "5.", true, 5, 2},
                    NumberCase{"Exponent", "1.5e3", true, 1500, 5},
                    NumberCase{"SignedExponent", "12E-1x", true, 1.2, 5},
                    NumberCase{"EmUnitIsNotAnExponent", "1em", true, 1, 1},
                    NumberCase{"BareExponentSignIsLeft", "1e+", true, 1, 1},
                    NumberCase{"SecondPointStartsTheNextNumber", "0.5.5", true, 0.5, 3},
                    NumberCase{"MinusStartsTheNextNumber", "1-2", true, 1, 1},
                    NumberCase{"UnderflowReadsAsZero", "1e-400", true, 0, 6},
                    NumberCase{"OverflowFails", "1e400", false, 0, 0},
                    NumberCase{"LongMantissaOverflowFails", kFourHundredDigits.c_str(), false, 0, 0},
                    NumberCase{"BareExponentIsLeft", "1e", true, 1, 1},
                    NumberCase{"BareExponentAfterAFractionIsLeft", "2.5E-x", true, 2.5, 3},
                    NumberCase{"ExponentAfterAPoint", "5.e2", true, 500, 4},
                    NumberCase{"LonePointFails", ".", false, 0, 0}, NumberCase{"LoneSignFails", "-", false, 0, 0},
                    NumberCase{"LonePlusFails", "+", false, 0, 0},
                    NumberCase{"SignThenLetterFails", "-L", false, 0, 0},
                    NumberCase{"SignThenPointFails", "+.e1", false, 0, 0},
                    NumberCase{"ExponentAloneFails", "e5", false, 0, 0},
                    NumberCase{"LeadingBlankIsNotSkipped", " 1", false, 0, 0},
                    NumberCase{"InfinityWordFails", "inf", false, 0, 0}, NumberCase{"EmptyFails", "", false, 0, 0}),
    [](const testing::TestParamInfo<NumberCase>& iInfo) { return std::string(iInfo.param.name); });

// Each read starts where the one before stopped, with no separator skipped between them: "0.5",
// ".5", "-1e2", "-.3". The fifth read finds the cursor at the end and fails without moving it,
// which ends the loop and lets the last check on the cursor hold.
TEST(ParseNumber, NumbersRunTogetherReadOneAfterAnother) {
  std::string text = "0.5.5-1e2-.3";
  const char* cursor = text.data();
  const char* end = text.data() + text.size();
  std::vector<double> values;
  double value = 0;
  while (MMParsingTools::ParseNumber(cursor, end, value)) values.push_back(value);
  EXPECT_EQ(values, (std::vector<double>{0.5, 0.5, -100, -0.3}));
  EXPECT_EQ(cursor, end);
}

// Two null pointers make an empty range, which has to be refused like an empty text.
TEST(ParseNumber, NullCursorFails) {
  const char* cursor = nullptr;
  double value = 0;
  EXPECT_FALSE(MMParsingTools::ParseNumber(cursor, nullptr, value));
}

// ---------------------------------------------------------------------------
// A whole text as one number.

struct WholeCase {
  const char* text;
  bool ok;
  // Compared when ok is true; the zeros in the failing rows are fillers.
  double value;
};

// This overload takes a view and no cursor, so whatever it can't use makes it fail. "1e" is
// refused here, though the cursor form reads 1 from it, because the e left over is neither a blank
// nor "px". The suffix must touch the number and be in lower case: "5 px" and "100PX" both fail.
TEST(ParseNumber, WholeTextAllowsBlanksAndPixelSuffixOnly) {
  const WholeCase cases[] = {
      {"100px", true, 100}, {" 7 ", true, 7},        {"\t3.5px\r\n", true, 3.5}, {"-0", true, 0},
      {"10pt", false, 0},   {"", false, 0},          {"   ", false, 0},          {"px", false, 0},
      {"5 px", false, 0},   {"1e", false, 0},        {"1 2", false, 0},         {"1e999", false, 0},
      {"100PX", false, 0},  {"100pxx", false, 0},
  };
  for (const WholeCase& c : cases) {
    double value = -1;
    EXPECT_EQ(MMParsingTools::ParseNumber(std::string_view(c.text), value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      // This comparison takes -0 and 0 as equal, so the "-0" row says nothing about the sign; the
      // bitwise tests further down do.
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

// ---------------------------------------------------------------------------
// Blanks and delimiters.

TEST(SkipSVGSpacesAndDelimiters, PassesBlanksAndAtMostOneDelimiter) {
  struct Case {
    const char* text;
    // Offset where the cursor must stop. In " , 5" that is 3, past blank, comma and blank; in
    // ",,5" it is 1, in front of the second comma, so that the number reader fails on it.
    std::size_t stop;
    // The expected answer: whether there are bytes left before the end. Two blanks alone give
    // false with the cursor at 2.
    bool remains;
  };
  const Case cases[] = {{" , 5", 3, true}, {",,5", 1, true}, {"\t\r\n5", 3, true}, {"  ", 2, false}, {"5", 0, true}};
  for (const Case& c : cases) {
    std::string_view text = c.text;
    const char* cursor = text.data();
    EXPECT_EQ(MMParsingTools::SkipSVGSpacesAndDelimiters(cursor, text.data() + text.size()), c.remains) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(cursor - text.data()), c.stop) << c.text;
    // With a byte ahead that ends every separator, the reader that never
    // compares with the end stops at the same place.
    const std::string stopped = std::string(c.text) + "X";
    // PassSVGSeparator returns the new position instead of moving a cursor. The added X matters
    // most for the all-blank row, where nothing else would stop it at offset 2.
    EXPECT_EQ(MMParsingTools::PassSVGSeparator<true>(stopped.data(), stopped.data() + stopped.size()) - stopped.data(),
              static_cast<std::ptrdiff_t>(c.stop))
        << c.text;
  }
  std::string_view text = " ;x";
  const char* cursor = text.data();
  // With ';' as the fourth argument the semicolon is passed as the one delimiter, along with the
  // blank before it, and the cursor lands on the x at offset 2.
  MMParsingTools::SkipSVGSpacesAndDelimiters(cursor, text.data() + text.size(), ';');
  EXPECT_EQ(*cursor, 'x');
}

// ---------------------------------------------------------------------------
// viewBox rectangles.

TEST(ParseSVGRect, ReadsFourNumbersAndNothingElse) {
  // Numbers may touch where a sign or point parts them, so "-1-2 3e1 .5" reads as -1, -2, 30 and
  // 0.5. Nothing but blanks may follow the fourth number: "1 2 3 4," fails, although a point list
  // accepts a comma at its end.
  struct Case {
    const char* text;
    bool ok;
    double x, y, width, height;
  };
  const Case cases[] = {
      {"0 0 100 50", true, 0, 0, 100, 50},  {"0,0,100,50", true, 0, 0, 100, 50}, {" 1, 2 ,3\t4 ", true, 1, 2, 3, 4},
      {"-1-2 3e1 .5", true, -1, -2, 30, 0.5}, {"1 2 3", false, 0, 0, 0, 0},       {"1 2 3 4 5", false, 0, 0, 0, 0},
      {"1 2 3 4x", false, 0, 0, 0, 0},      {"1,,2,3,4", false, 0, 0, 0, 0},    {"1 2 3 4,", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // All four start at 9, so a reader that stored numbers one by one would be caught by "1 2 3",
    // which fails after three good ones.
    double x = 9, y = 9, width = 9, height = 9;
    ASSERT_EQ(MMParsingTools::ParseSVGRect(c.text, x, y, width, height), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ((std::vector<double>{x, y, width, height}), (std::vector<double>{c.x, c.y, c.width, c.height}))
          << c.text;
    } else {
      EXPECT_EQ((std::vector<double>{x, y, width, height}), (std::vector<double>{9, 9, 9, 9})) << c.text;
    }
  }
}

// ---------------------------------------------------------------------------
// Point lists.

struct PointListCase {
  const char* name;
  const char* text;
  // Tells whether the pairs are positions or offsets, which decides how clockwise changes y.
  // Relative pairs come back as written, not added up.
  int mode;
  // Turns the y axis over. With the height of 100 that the test passes, an absolute y becomes 100
  // - y, so 2 gives 98; a relative y just changes its sign, so -4 gives 4.
  bool clockwise;
  bool ok;
  // The whole list expected on success. A failing case leaves it empty and is compared with the
  // untouched start list instead.
  Points points;
};

class PointList : public testing::TestWithParam<PointListCase> {};

// This is the form for a whole text: it has to reach the end. A lone last number is dropped and
// the answer is still true, but a word or a second comma makes the whole list fail, even after
// good pairs.
TEST_P(PointList, ReadsCompletePairs) {
  const PointListCase& c = GetParam();
  // The list starts with one point to tell both outcomes apart: success must replace it, so that
  // an empty text gives an empty list, and failure must leave it there.
  Points points = {{-1, -1}};
  ASSERT_EQ(MMParsingTools::ParseSVGPointList(c.text, points, c.mode, c.clockwise, 100.0), c.ok);
  const Points untouched = {{-1, -1}};
  EXPECT_EQ(points, c.ok ? c.points : untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointList,
    testing::Values(
        PointListCase{"CommaAndSpaceSeparated", "10,20 30,40", MM2D::AbsoluteCoords, false, true, {{10, 20}, {30, 40}}},
        PointListCase{"NumbersRunTogether", "1-2-3-4", MM2D::AbsoluteCoords, false, true, {{1, -2}, {-3, -4}}},
        PointListCase{"TrailingLoneNumberIsDropped", "10 20 30", MM2D::AbsoluteCoords, false, true, {{10, 20}}},
        PointListCase{"TrailingCommaIsAccepted", " 10 20, ", MM2D::AbsoluteCoords, false, true, {{10, 20}}},
        PointListCase{"EmptyTextGivesNoPoints", "", MM2D::AbsoluteCoords, false, true, {}},
        PointListCase{"BlankTextGivesNoPoints", " \n\t", MM2D::AbsoluteCoords, false, true, {}},
        PointListCase{"ClockwiseMirrorsAbsoluteY", "1 2 3 4", MM2D::AbsoluteCoords, true, true, {{1, 98}, {3, 96}}},
        PointListCase{"RelativePairsStayOffsets", "1 2 3 4", MM2D::RelativeCoords, false, true, {{1, 2}, {3, 4}}},
        PointListCase{"ClockwiseNegatesRelativeY", "1 2 3 -4", MM2D::RelativeCoords, true, true, {{1, -2}, {3, 4}}},
        PointListCase{"WordFails", "abc", MM2D::AbsoluteCoords, false, false, {}},
        PointListCase{"WordAfterNumberFails", "10,abc", MM2D::AbsoluteCoords, false, false, {}},
        PointListCase{"WordAfterPairsFails", "10 20 30 40 x", MM2D::AbsoluteCoords, false, false, {}},
        PointListCase{"DoubleCommaFails", "10,,20", MM2D::AbsoluteCoords, false, false, {}}),
    [](const testing::TestParamInfo<PointListCase>& iInfo) { return std::string(iInfo.param.name); });

// Turned against a huge height, a y can overflow: that pair does not read,
// in a whole list or at a cursor.
TEST(PointList, PairTurnedPastTheRangeOfADoubleDoesNotRead) {
  // Turning the second pair gives 1.7e308 + 1.7e308 = 3.4e308, which is past the largest double,
  // while the first pair stays in range.
  const double height = 1.7e308;
  Points points;
  EXPECT_FALSE(MMParsingTools::ParseSVGPointList("1 2 3 -1.7e308", points, MM2D::AbsoluteCoords, true, height));
  // The first pair did read, so an empty list shows that it was not handed out when the list
  // failed.
  EXPECT_TRUE(points.empty());

  const std::string text = "1 2 3 -1.7e308";
  const char* cursor = text.data();
  // The same text at a cursor succeeds, because this form keeps the pairs it has and stops in
  // front of the one that does not read.
  ASSERT_TRUE(MMParsingTools::ParseSVGPointList(cursor, text.data() + text.size(), points, MM2D::AbsoluteCoords,
                                                true, height));
  // Doubles of this size lie so far apart that height - 2 rounds back to height, so the expected
  // value is worked out by the same subtraction.
  EXPECT_EQ(points, (Points{{1, height - 2}}));
  // A string can be made from the bare cursor because the data of a std::string ends with a null
  // byte.
  EXPECT_EQ(std::string(cursor), " 3 -1.7e308");
}

// What follows the last complete pair is given back, separators included: " 10 20 30L" gives one
// pair and leaves " 30L", so the caller sees the lone number again. Without a complete pair the
// answer is false and the cursor stays at the start, as in "5 L".
TEST(ParseSVGPointList, CursorFormStopsAfterTheLastCompletePair) {
  struct Case {
    const char* text;
    bool ok;
    std::size_t pointCount;
    // The text from the cursor to the end, which also pins down how far the cursor moved.
    const char* rest;
  };
  const Case cases[] = {
      {"10 20 30,40L5 5", true, 2, "L5 5"},
      {" 10 20 30L", true, 1, " 30L"},
      {"10 20 , z", true, 1, " , z"},
      {"L", false, 0, "L"},
      {"5 L", false, 0, "5 L"},
  };
  for (const Case& c : cases) {
    std::string_view text = c.text;
    const char* cursor = text.data();
    Points points;
    EXPECT_EQ(MMParsingTools::ParseSVGPointList(cursor, text.data() + text.size(), points, MM2D::AbsoluteCoords,
                                                false, 0.0),
              c.ok)
        << c.text;
    EXPECT_EQ(points.size(), c.pointCount) << c.text;
    EXPECT_EQ(std::string_view(cursor, static_cast<std::size_t>(text.data() + text.size() - cursor)), c.rest)
        << c.text;
  }
}

// ---------------------------------------------------------------------------
// Arc arguments.

struct ArcCase {
  const char* name;
  const char* text;
  bool ok;
  // The flags stand as 0 or 1 among the numbers so that one vector comparison covers the record.
  // Failing cases leave it empty, as the test then looks for its own start values.
  std::vector<double> values;  // rx ry rotation large sweep x y
  // The text left at the cursor: after a success what follows the seventh argument, after a
  // failure the whole text again.
  const char* rest;
};

class EllipticalArc : public testing::TestWithParam<ArcCase> {};

// Reads one record and stops, so that a caller can go on with the next from the same cursor. A
// failure at any argument must undo the whole read, as in "1 1 0 0 1 10", where six of the seven
// are there.
TEST_P(EllipticalArc, ReadsSevenArguments) {
  const ArcCase& c = GetParam();
  std::string_view text = c.text;
  const char* cursor = text.data();
  double rx = -9, ry = -9, rotation = -9, x = -9, y = -9;
  bool largeArc = false, sweep = false;
  ASSERT_EQ(MMParsingTools::ParseSVGEllipticalArc(cursor, text.data() + text.size(), rx, ry, rotation, largeArc,
                                                  sweep, x, y),
            c.ok);
  EXPECT_EQ(std::string_view(cursor, static_cast<std::size_t>(text.data() + text.size() - cursor)), c.rest);
  if (c.ok) {
    // An exact comparison is fine here, since the numbers in the table, -5.5 among them, are held
    // exactly by a double.
    EXPECT_EQ((std::vector<double>{rx, ry, rotation, double(largeArc), double(sweep), x, y}), c.values);
  } else {
    EXPECT_EQ((std::vector<double>{rx, ry, rotation, x, y}), (std::vector<double>{-9, -9, -9, -9, -9}));
  }
}

// A flag is the single character 0 or 1 and needs no separator after it, so "0110 10" reads as
// flag 0, flag 1, x 10 and y 10. Read as ordinary numbers, those characters would be taken as 110
// and the record would come up short.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipticalArc,
    testing::Values(
        ArcCase{"Spaced", "1 1 0 0 1 10 10", true, {1, 1, 0, 0, 1, 10, 10}, ""},
        ArcCase{"Commas", "1,1,0,1,1,10,10", true, {1, 1, 0, 1, 1, 10, 10}, ""},
        ArcCase{"FlagsTogether", "1 1 0 00 10 10", true, {1, 1, 0, 0, 0, 10, 10}, ""},
        ArcCase{"FlagsTouchTheEndPoint", "1 1 0 0110 10", true, {1, 1, 0, 0, 1, 10, 10}, ""},
        ArcCase{"StopsAfterTheRecord", "2 3 45 1 0 -5.5 6 4 4", true, {2, 3, 45, 1, 0, -5.5, 6}, " 4 4"},
        ArcCase{"LeadingCommaBetweenRecords", ", 1 1 0 0 0 1 1", true, {1, 1, 0, 0, 0, 1, 1}, ""},
        ArcCase{"NegativeRadiusIsReadForTheCaller", "-1 1 0 0 0 1 1", true, {-1, 1, 0, 0, 0, 1, 1}, ""},
        ArcCase{"FlagTwoFails", "1 1 0 2 1 10 10", false, {}, "1 1 0 2 1 10 10"},
        ArcCase{"FlagWithFractionIsNotAFlag", "1 1 0 .5 1 10 10", false, {}, "1 1 0 .5 1 10 10"},
        ArcCase{"MissingEndYFails", "1 1 0 0 1 10", false, {}, "1 1 0 0 1 10"},
        ArcCase{"EmptyFails", "", false, {}, ""}),
    [](const testing::TestParamInfo<ArcCase>& iInfo) { return std::string(iInfo.param.name); });

// ---------------------------------------------------------------------------
// Keywords and files.

// The document parsed where its text is owns that text: the nodes read
// from it stay valid after the caller's handles to the document are gone,
// and the text past iFirst alone is the document.
TEST(BuildParserInPlace, TheDocumentKeepsTheTextItWasParsedIn) {
  struct Case {
    const char* name;
    std::string text;
    // Offset at which the document starts in the text; the second case uses 2 to pass over the two
    // bytes ahead of "<svg>".
    std::size_t first;
  } cases[] = {
      {"plain", "<svg><rect id=\"a&amp;b\"/></svg>", 0},
      {"after skipped bytes", "\xFE\xFF<svg><rect id=\"a&amp;b\"/></svg>", 2},
      {"entities", "<!DOCTYPE svg [<!ENTITY n \"a&amp;b\">]><svg><rect id=\"&n;\"/></svg>", 0},
  };
  // Taken by a reference that is not const, because the loop moves the text out of each case.
  for (auto& c : cases) {
    // Declared outside the inner block so that it outlives root and child; reading the attribute
    // below then depends on the node alone keeping the text alive.
    VyrIDOMElement_var rect;
    {
      VyrIDOMElement_var root;
      ASSERT_GE(MMParsingTools::BuildParser(std::move(c.text), c.first, "SVG", root), 0) << c.name;
      // An empty string after the call shows that the text was taken over and not copied.
      EXPECT_TRUE(c.text.empty()) << c.name;
      VyrIDOMNode_var child;
      ASSERT_GE(root->getFirstChild(child), 0);
      rect = VyrCastTo<VyrIDOMElement>(child);
    }
    ASSERT_TRUE(rect) << c.name;
    VyrUnicodeString id;
    EXPECT_GE(rect->getAttribute("id", id), 0);
    EXPECT_EQ(id.Str(), "a&b") << c.name;
  }
  // Must exist before the failing call, as it is asked afterwards whether the failed check was
  // reported. The text fails because its g element is not closed.
  VyrCheckCapture capture;
  VyrIDOMElement_var root;
  EXPECT_LT(MMParsingTools::BuildParser(std::string("<svg><g></svg>"), 0, "SVG", root), 0);
  EXPECT_FALSE(root);
  EXPECT_TRUE(capture.Has("parseResult"));
}

// Entities are expanded from the text as written, so whether a document
// may be parsed in place is read from its prolog; every prolog must give
// the document the copying parse gives.
TEST(BuildParserInPlace, ExpandsEntitiesWhateverThePrologHolds) {
  // The end shared by most cases; it completes the DOCTYPE that the text in front has opened. If
  // the entity declaration is honoured, width reads "4"; if it is passed over, the reference stays
  // as "&w;".
  const std::string kSubset = " [<!ENTITY w \"4\">]><svg width=\"&w;\"/>";
  struct Case {
    std::string text;
    const char* width;
  } cases[] = {
      {"<!DOCTYPE svg" + kSubset, "4"},
      {"<?xml version=\"1.0\"?>\n<!-- a > [ -->\n<?pi a>b?><!DOCTYPE svg" + kSubset, "4"},
      {"<!DOCTYPE svg PUBLIC 'a>[' \"b'>\"" + kSubset, "4"},  // literals holding '>' and '['
      {"<!DOCTYPE svg SYSTEM \"svg11.dtd\"><svg width=\"&amp;\"/>", "&"},
      {"<!DOCTYPE svg SYSTEM \"a\"><!DOCTYPE svg" + kSubset, "&w;"},  // only the first one counts
  };
  for (const auto& c : cases) {
    VyrIDOMElement_var copied;
    VyrIDOMElement_var inPlace;
    ASSERT_GE(MMParsingTools::BuildParser(VyrUnicodeString(c.text), "SVG", copied), 0) << c.text;
    // The temporary copy is what the in-place overload takes over, so c.text stays whole for the
    // messages below.
    ASSERT_GE(MMParsingTools::BuildParser(std::string(c.text), 0, "SVG", inPlace), 0) << c.text;
    VyrUnicodeString copiedWidth;
    VyrUnicodeString width;
    copied->getAttribute("width", copiedWidth);
    inPlace->getAttribute("width", width);
    // Both results are held against the table and not just against each other, so a mistake made
    // by both parses shows too.
    EXPECT_EQ(copiedWidth.Str(), c.width) << c.text;
    EXPECT_EQ(width.Str(), c.width) << c.text;
  }
}

// A miss gives the unknown value and nothing is trimmed or folded: a leading blank, another case
// and an empty text all miss.
TEST(KeywordLookups, MatchExactCaseOnly) {
  EXPECT_EQ(MMParsingTools::StringToUnitType("userSpaceOnUse"), VYR_SVG_UNIT_USERSPACEONUSE);
  EXPECT_EQ(MMParsingTools::StringToUnitType("objectBoundingBox"), VYR_SVG_UNIT_OBJECTBOUNDINGBOX);
  EXPECT_EQ(MMParsingTools::StringToUnitType("userspaceonuse"), VYR_SVG_UNIT_UNKNOWN);
  EXPECT_EQ(MMParsingTools::StringToUnitType(" userSpaceOnUse"), VYR_SVG_UNIT_UNKNOWN);
  EXPECT_EQ(MMParsingTools::StringToColorMatrixType("matrix"), VYR_SVG_COLORMATRIX_MATRIX);
  EXPECT_EQ(MMParsingTools::StringToColorMatrixType("saturate"), VYR_SVG_COLORMATRIX_SATURATE);
  EXPECT_EQ(MMParsingTools::StringToColorMatrixType("hueRotate"), VYR_SVG_COLORMATRIX_HUEROTATE);
  EXPECT_EQ(MMParsingTools::StringToColorMatrixType("luminanceToAlpha"), VYR_SVG_COLORMATRIX_LUMINANCETOALPHA);
  EXPECT_EQ(MMParsingTools::StringToColorMatrixType("huerotate"), VYR_SVG_COLORMATRIX_UNKNOWN);
  EXPECT_EQ(MMParsingTools::StringToColorMatrixType(""), VYR_SVG_COLORMATRIX_UNKNOWN);
}

TEST(WriteXMLBufferToFile, WritesTheBytesAndFailsForAnUnwritablePath) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "vyr_parsing_tools_write_test.svg";
  // Holds a two-byte UTF-8 character, so a change of encoding on the way to the file would show in
  // the comparison.
  VyrUnicodeString text("<svg>\xC3\xA9</svg>");
  ASSERT_TRUE(MMParsingTools::WriteXMLBufferToFile(text, VyrUnicodeString(path.string())));
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), text.Str());
  std::filesystem::remove(path);
  EXPECT_FALSE(MMParsingTools::WriteXMLBufferToFile(text, VyrUnicodeString("/nonexistent-dir/x/y.svg")));
  EXPECT_FALSE(MMParsingTools::WriteXMLBufferToFile(text, VyrUnicodeString("")));
}

}  // namespace

// Short decimals take a quicker road than the general conversion; both must
// give the same double for every text.
TEST(ParseNumberRoads, ShortDecimalsReadAsTheGeneralConversionDoes) {
  // A constant seed: the 20000 texts are the same in each run.
  std::uint64_t state = 12345;
  auto next = [&state]() {
    // The product wraps modulo 2^64, which is well defined for unsigned numbers. The upper 31 bits
    // are used because the low ones of such a generator repeat quickly; the lowest would just
    // alternate, and so would the signs drawn from it.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text = (next() % 2) ? "-" : "";
    int integerDigits = static_cast<int>(next() % 9);
    int fractionDigits = static_cast<int>(next() % 9);
    for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + next() % 10);
    // A text without integer digits gets a point here and at least one digit from the loop below,
    // so a bare sign or point can't come out.
    if (fractionDigits > 0 || integerDigits == 0) text += '.';
    for (int d = 0; d < fractionDigits || (integerDigits == 0 && d == 0); ++d) text += static_cast<char>('0' + next() % 10);
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    double value = 1.0;
    ASSERT_TRUE(MMParsingTools::ParseNumber(std::string_view(text), value)) << text;
    EXPECT_EQ(value, expected) << text;
    // EXPECT_EQ takes -0 and 0 as equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
  }
}

namespace {

// The general conversion of a text the number grammar accepts whole: the
// double it means, or false when it is beyond the range of a double.
bool GeneralConversion(const std::string& iText, double& oValue) {
  // std::from_chars accepts a leading minus but no plus, so a plus is stepped over.
  const char* first = iText.data() + (iText[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, iText.data() + iText.size(), oValue);
  // Guards the tests themselves: a text that is not a number from end to end would give a wrong
  // expectation.
  EXPECT_EQ(end, iText.data() + iText.size()) << iText;
  return ec == std::errc();
}

// Reproducible lengths and digits for generated number texts.
class TextRandom {
public:
  explicit TextRandom(std::uint64_t iSeed) : _state(iSeed) {}
  // Gives a number from 0 to iRange - 1. iRange must not be 0, as the remainder would be
  // undefined.
  std::uint64_t operator()(std::uint64_t iRange) {
    _state = _state * 6364136223846793005ull + 1442695040888963407ull;
    return (_state >> 33) % iRange;
  }

private:
  std::uint64_t _state;
};

// Declared ahead because ExpectSameBits calls it before its definition.
void ExpectSameBitsFollowedBy(const std::string& iText, const std::string& iTail);

// The short road stops at the first byte that is not part of the number:
// every number is read at the end of the text and before more data.
void ExpectSameBits(const std::string& iText) {
  ExpectSameBitsFollowedBy(iText, "");
  ExpectSameBitsFollowedBy(iText, ",12345678 L9");
}

void ExpectSameBitsFollowedBy(const std::string& iText, const std::string& iTail) {
  double expected = 0.0;
  const bool inRange = GeneralConversion(iText, expected);
  const std::string data = iText + iTail;
  const char* cursor = data.data();
  double value = 12345.0;
  const bool read = MMParsingTools::ParseNumber(cursor, data.data() + data.size(), value);
  // GeneralConversion answers false at both ends of the range, so this branch can't tell them
  // apart and accepts either a refusal or a zero.
  if (!inRange) {
    // Past the range: a huge value is refused, a tiny one reads as zero.
    if (read) {
      EXPECT_EQ(value, 0.0) << iText;
    }
    return;
  }
  // A failed ASSERT leaves this function but not its caller, so the loops go on to their next
  // text.
  ASSERT_TRUE(read) << iText;
  EXPECT_EQ(cursor, data.data() + iText.size()) << iText;
  EXPECT_EQ(BitsOf(value), BitsOf(expected)) << iText;
}

}  // namespace

// The one-pass reading scales exact digits by exact powers of ten and
// leaves the rest to the general conversion: every number must come out
// with the very bits the general conversion gives.
TEST(ParseNumberRoads, EveryNumberReadsToTheBitsOfTheGeneralConversion) {
  // Among the edges: 9007199254740993 is 2^53 + 1, the first whole number a double can't hold, and
  // 18446744073709551615 is the largest that fits in 64 bits, followed by one more.
  // 1.7976931348623158e308 still rounds to the largest double, while 1.7976931348623159e308 is out
  // of range.
  const char* tricky[] = {
      "0", "-0", "+0", "-0.0e5", ".5", "-.5e-3", "1.", "5.e2", "0.1", "0.3", "2.675", "1e22", "1e23", "9e22",
      "9007199254740992", "9007199254740993", "9007199254740993e-3", "18446744073709551615",
      "18446744073709551616", "1234567890123456789", "12345678901234567890", "0.000000000000000000001234",
      "123456789012345678901234567890", "4.9406564584124654e-324", "2.2250738585072011e-308",
      "1.7976931348623157e308", "1.7976931348623158e308", "8.98846567431158e307", "1e-22", "1e-23",
      "3.0517578125e-5", "1e000000000000000000001", "0e99999999999", "1E+0", "-2.5e-0",
      // Signed zeros, bare points and exponents at the edges of the exact
      // scaling (22 either way, at most 15 digits) and of the range.
      "-.0", "-0.", "+.0e-5", "5.", "-5.e-1", "123456789012345e22", "123456789012345e-22", "1e-23", "9e-22",
      "999999999999999e7", "0.000000000000001e-7", "1e9999", "-1e-9999", "1.7976931348623157e+308",
      "-1.7976931348623157E308", "1.797693134862315799999e308", "1.7976931348623159e308",
      "2.2250738585072009e-308", "2.2250738585072014e-308", "4.9e-324", "2.5e-324", "2.4703282292062327e-324",
      "1e-320", "123456789012345678e-340", "0.0000000000000000000000000000000000001e-287"};
  for (const char* text : tricky) ExpectSameBits(text);

  TextRandom next(987654321);
  for (int i = 0; i < 50000; ++i) {
    std::string text = next(3) == 0 ? "-" : (next(8) == 0 ? "+" : "");
    const int integerDigits = static_cast<int>(next(22));
    // Up to 21 digits on a side give mantissas both well within 64 bits and far beyond them.
    const int fractionDigits = static_cast<int>(next(integerDigits == 0 ? 21 : 22));
    for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + next(10));
    if (fractionDigits > 0 || next(4) == 0) text += '.';
    // If there are no digits yet, one is added whether or not a point was written, so the text
    // becomes something like ".7" or "7" and is a number either way.
    for (int d = 0; d < fractionDigits || (integerDigits == 0 && d == 0); ++d) text += static_cast<char>('0' + next(10));
    if (next(2) == 0) {
      text += next(2) ? 'e' : 'E';
      if (next(2)) text += next(2) ? '-' : '+';
      // A quarter of the exponents run up to 399, past the range of a double both ways; the others
      // stay below 30, close to the limit of 22.
      text += std::to_string(next(4) == 0 ? next(400) : next(30));
    }
    ExpectSameBits(text);
  }
}

// Leading zeros are not significant digits, and a power of ten past 1e22
// is still taken without the general conversion while the mantissa can
// carry its excess exactly: both roads must keep the general bits, at the
// edges of the exact integers too.
TEST(ParseNumberRoads, LeadingZerosAndLargePowersKeepTheGeneralBits) {
  // In 123e30 the excess of 8 over 22 can go into the mantissa: 12300000000 times 1e22, both
  // exact, so a single product rounds. For 9007199254740993e23 the mantissa is past 2^53 before
  // any excess is added.
  const char* edges[] = {
      "0000000000000000000000001.5", "-0000000000000000000000000", "0.00000000000000000000000000125",
      "000000000000000000009007199254740993", "0.000000000000000000000e400", "1e37", "1e38", "9e37",
      "123e30", "9007199254740992e15", "9007199254740992e23", "9007199254740993e23", "900719925474099e23",
      "90071992547409.9e24", "1e-300", "4503599627370497e22", "4503599627370497e23", "-1234567e31"};
  for (const char* text : edges) ExpectSameBits(text);

  TextRandom next(42424242);
  for (int i = 0; i < 50000; ++i) {
    std::string text = next(2) == 0 ? "-" : "";
    text.append(next(25), '0');
    const int integerDigits = static_cast<int>(next(17));
    for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + next(10));
    if (integerDigits == 0 || next(2) == 0) {
      text += '.';
      text.append(next(25), '0');
      // Counts down to 0 inclusive, so at least one digit follows the zeros: a draw of 0 gives one
      // digit, a draw of 16 gives 17.
      for (int d = static_cast<int>(next(17)); d >= 0; --d) text += static_cast<char>('0' + next(10));
    }
    text += 'e';
    // The cast has to come before the subtraction: in unsigned numbers 5 - 20 would wrap to a huge
    // value instead of -15. The exponents run from -20 to 39.
    text += std::to_string(static_cast<int>(next(60)) - 20);
    ExpectSameBits(text);
  }
}

namespace {

// Reads data with the reader and with the full reading: the same answer,
// the same cursor and the same bits.
template <class Read>
void ExpectReadsAsInFull(const std::string& iData, Read iRead) {
  const char* const end = iData.data() + iData.size();
  const char* cursor = iData.data();
  const char* fullCursor = iData.data();
  // Both outputs start alike, so if one reader writes to its output while refusing and the other
  // does not, the last comparison fails.
  double value = 12345.0;
  double fullValue = 12345.0;
  const bool read = iRead(cursor, end, value);
  ASSERT_EQ(read, MMParsingTools::ParseNumberInFull(fullCursor, end, fullValue)) << iData;
  ASSERT_EQ(cursor, fullCursor) << iData;
  ASSERT_EQ(BitsOf(value), BitsOf(fullValue)) << iData;
}

}  // namespace

// The reader against the full reading it falls back on, over generated
// numbers of every shape (signs, leading zeros, bare points, short and
// long mantissas, exponents with and without digits, tiny and huge scales) followed by what may end
// a number: the same answer, the same cursor and the same bits. The
// reader that never compares with the end reads them alike before a
// letter that ends every number.
TEST(ParseNumberRoads, GeneratedNumbersReadAsTheFullReadingDoes) {
  // Some tails carry the number on instead of ending it: "12" before "5" is 125, and "1e" before
  // "5" gains an exponent. The expectation therefore comes from the full reading of the joined
  // data.
  const char* const tails[] = {"", " ", ",", "L", "-", ".", "e", "E+", "x", "5"};
  TextRandom next(20261224);
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    const std::uint64_t sign = next(6);
    if (sign == 0) text += '-';
    if (sign == 1) text += '+';
    if (next(6) == 0) text.append(next(4), '0');
    // Nothing forces a digit here, unlike in the tests above: a lone sign, a point or no text at
    // all may come out, and the readers must still agree.
    const int integerDigits = static_cast<int>(next(4) == 0 ? next(21) : next(5));
    for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + next(10));
    if (next(2) == 0) {
      text += '.';
      const int fractionDigits = static_cast<int>(next(4) == 0 ? next(21) : next(5));
      for (int d = 0; d < fractionDigits; ++d) text += static_cast<char>('0' + next(10));
    }
    if (next(3) == 0) {
      text += next(2) ? 'e' : 'E';
      const std::uint64_t exponentSign = next(3);
      if (exponentSign == 1) text += '-';
      if (exponentSign == 2) text += '+';
      const std::uint64_t size = next(8);
      // One exponent in eight has no digits, half are below 25, a quarter below 400 and the last
      // eighth below 100000.
      if (size > 0) text += std::to_string(size < 5 ? next(25) : size < 7 ? next(400) : next(100000));
    }
    const std::string data = text + tails[next(std::size(tails))];
    ExpectReadsAsInFull(data, [](const char*& ioCursor, const char* iEnd, double& oValue) {
      return MMParsingTools::ParseNumber(ioCursor, iEnd, oValue);
    });
    // The Z is part of the data for both readers, so the one that does not look at the end has a
    // byte to stop on, even after an empty tail.
    ExpectReadsAsInFull(data + "Z", [](const char*& ioCursor, const char* iEnd, double& oValue) {
      return MMParsingTools::ReadSVGNumber<true>(ioCursor, iEnd, oValue);
    });
  }
}
