/*
 * Checks the CSS reader and the selector matcher with tables of short inputs and the exact text
 * expected back. Small helpers flatten a result into one line: Tokens drains a tokenizer,
 * Declarations joins a parsed declaration list, and KeptRules shows which rules of a sheet
 * survived. Selector tests go through SelectorFixture, which builds a fixed tree, parses a sheet
 * of one rule and asks a matcher about the nodes in turn, so parser and matcher are exercised
 * together. The limit tests feed oversized input and check where the work stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "css/VyrCssParser.h"
#include "css/VyrCssRuleSet.h"

namespace {

using Type = VyrCssTokenType;

// The tokens of a text, each written as "kind:value".
std::string Tokens(std::string_view iText) {
  // Indexed by the numeric value of the token type, so the names must stand in the order of the
  // enum; a type added in the middle shifts the names after it.
  static const char* const kNames[] = {"ident", "function", "at", "hash", "string", "bad-string", "url", "bad-url",
                                       "delim", "number", "percentage", "dimension", "ws", "cdo", "cdc", ":", ";",
                                       ",", "[", "]", "(", ")", "{", "}", "eof"};
  VyrCssTokenizer tokenizer(iText);
  std::string out;
  // The end token stops the loop before it is written, so a text without tokens, such as an
  // unclosed comment, gives an empty string.
  for (VyrCssToken token = tokenizer.Next(); !token.Is(Type::EndOfFile); token = tokenizer.Next()) {
    if (!out.empty()) out += ' ';
    out += kNames[static_cast<int>(token.type)];
    // A token without a value shows its kind alone, which is why whitespace reads as "ws" and not
    // "ws:".
    if (!token.value.empty()) out += ":" + token.value;
    // For a dimension the value is the unit, so "2em" becomes "dimension:em=2". The %g format
    // drops trailing zeros and the exponent where it can: -3.5e2 reads "-350", and an overflowing
    // 1e999 reads "inf".
    if (token.Is(Type::Number) || token.Is(Type::Percentage) || token.Is(Type::Dimension)) {
      char number[32];
      std::snprintf(number, sizeof number, "=%g", token.number);
      out += number;
    }
    // Tells "#abc", which can serve as an id selector, from "#1a", which cannot because its name
    // starts with a digit.
    if (token.Is(Type::Hash) && token.idHash) out += "(id)";
  }
  return out;
}

// Shared by two tables; in the declaration test the second field holds the declarations expected,
// not tokens.
struct TokenCase {
  const char* text;
  const char* tokens;
};

// The escape rows carry the finest rules. In "\72 ed" the hex digits give "r" and the one space
// after them belongs to the escape, so a single ident "red" comes out. A backslash before a
// newline is no escape and stays a delimiter, while a backslash at the very end gives U+FFFD, the
// bytes EF BF BD. A string cut by a newline ends before it, so the newline still shows as
// whitespace.
TEST(CssTokenizer, SplitsTextAsCssSyntaxDoes) {
  const TokenCase cases[] = {
      {"a/* note */b", "ident:a ident:b"},
      {"/* unclosed", ""},
      {"\\72 ed", "ident:red"},
      {"\\31 0", "ident:10"},
      {"'it\\'s' \"a\\\nb\"", "string:it's ws string:ab"},
      {"'cut\nx", "bad-string:cut ws ident:x"},
      {"url( a.png ) url(a b) url(\"q\")", "url:a.png ws bad-url ws function:url string:q )"},
      {"12 -3.5e2 50% 2em +.5", "number=12 ws number=-350 ws percentage=50 ws dimension:em=2 ws number=0.5"},
      {"#abc #1a", "hash:abc(id) ws hash:1a"},
      {"<!-- --> @media", "cdo ws cdc ws at:media"},
      {"rgb(1,2)", "function:rgb number=1 , number=2 )"},
      {"a\r\nb\fc", "ident:a ws ident:b ws ident:c"},
      {"1e999 1e-999", "number=inf ws number=0"},
      {"!important", "delim:! ident:important"},
      {"\\\n", "delim:\\ ws"},
      {"\\", "ident:\xEF\xBF\xBD"},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// The declarations of a list, each as "name=value" with "!" when important.
std::string Declarations(std::string_view iText) {
  // The separator is a bar because values may themselves hold spaces, commas and semicolons, as
  // "{a;b}" does.
  std::string out;
  for (const VyrCssDeclaration& declaration : VyrCssParseDeclarations(iText)) {
    if (!out.empty()) out += " | ";
    out += declaration.name + "=" + declaration.value + (declaration.important ? "!" : "");
  }
  return out;
}

// Recovery runs to the next semicolon outside brackets: "fill red" has no colon and is lost up to
// it, yet the one inside "{a;b}" ends nothing. An at-rule with a block ends at its brace, so
// "fill:red" right after it survives. A comment between "1" and "2" leaves a space, since joining
// them would read as 12. Names are lowered but values keep their case.
TEST(CssDeclarations, RecoverFromErrorsAsCssDoes) {
  const TokenCase cases[] = {
      {"fill:red !important", "fill=red!"},
      {"fill:red ! IMPORTANT ;", "fill=red!"},
      {"fill:red /* note */", "fill=red"},
      {"/*x*/fill:red", "fill=red"},
      {"fill:red;;stroke:blue", "fill=red | stroke=blue"},
      {"FILL : Red", "fill=Red"},
      {"fill red; stroke:blue", "stroke=blue"},
      {"12px:red; fill:blue", "fill=blue"},
      {"fill:; stroke:blue", "stroke=blue"},
      {"fill:{a;b};stroke:blue", "fill={a;b} | stroke=blue"},
      {"@foo bar; fill:red", "fill=red"},
      {"@foo { x:y } fill:red", "fill=red"},
      {"stroke: rgb(1, /*x*/ 2,  3)", "stroke=rgb(1, 2, 3)"},
      {"fill:\\72 ed", "fill=red"},
      {"a:1/**/2", "a=1 2"},
      {"font-family:'My Font', serif", "font-family='My Font', serif"},
      {"fill:red !importantx", "fill=red !importantx"},
      {"}fill:red;stroke:blue", "stroke=blue"},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(Declarations(c.text), c.tokens) << c.text;
}

// Some callers pass a temporary string and read the sheet after it is gone, so what they read must
// not depend on iText still being there.
VyrCssStyleSheet Sheet(std::string_view iText, std::string_view iMedium = "screen", VyrCssParseLimits iLimits = {}) {
  VyrCssStyleSheet sheet;
  VyrCssParseStyleSheet(iText, iMedium, iLimits, sheet);
  return sheet;
}

// The first declaration of each kept rule, as "name=value".
std::string KeptRules(const VyrCssStyleSheet& iSheet) {
  // A rule with an empty block still shows, as "-", so it cannot be mistaken for a dropped one.
  // One declaration is enough to identify a rule because the tables give each rule its own value.
  std::string out;
  for (const VyrCssRule& rule : iSheet.rules) {
    if (!out.empty()) out += ' ';
    out += rule.declarations.empty() ? "-" : rule.declarations[0].name + "=" + rule.declarations[0].value;
  }
  return out;
}

// The last field is the sum of dropped rules and skipped imports; the test takes the two apart
// again.
struct SheetCase {
  const char* sheet;
  const char* medium;
  const char* kept;
  std::size_t dropped;
};

// A rule left out for its medium is not counted as dropped, nor are at-rules such as @font-face;
// unreadable selectors are. One bad selector loses its whole list, as in "a, b:unknown". In
// "a{x:1} {x:2} b" two are lost: a block without a selector and a selector without a block. A
// stray "}" joins the selector after it, so "} a{x:1} b{x:2}" keeps just b. An open "(" swallows
// braces and semicolons up to the end of the text.
TEST(CssStyleSheet, KeepsRulesForTheMediumAndDropsWhatItCannotRead) {
  const SheetCase cases[] = {
      {"a{x:1} b{x:2}", "screen", "x=1 x=2", 0},
      {"<!-- a{x:1} -->", "screen", "x=1", 0},
      {"@media print { a{x:1} } b{x:2}", "screen", "x=2", 0},
      {"@media print { a{x:1} } b{x:2}", "print", "x=1 x=2", 0},
      {"@media all { a{x:1} }", "print", "x=1", 0},
      {"@media not print { a{x:1} }", "screen", "x=1", 0},
      {"@media screen, print { a{x:1} }", "print", "x=1", 0},
      {"@media SCREEN { a{x:1} }", "screen", "x=1", 0},
      {"@media screen and (min-width: 10px) { a{x:1} } b{x:2}", "screen", "x=2", 0},
      {"@media { a{x:1} }", "print", "x=1", 0},
      {"@media screen { @media print { a{x:1} } b{x:2} }", "screen", "x=2", 0},
      {"@font-face { font-family: x } @keyframes k { 0% { x:1 } } a{x:2}", "screen", "x=2", 0},
      {"@namespace svg url(x); @page { margin: 0 } a{x:3}", "screen", "x=3", 0},
      {"@import url(a.css); a{x:1}", "screen", "x=1", 1},
      {"a:hover-ish{x:1} b{x:2}", "screen", "x=2", 1},
      {"a, b:unknown {x:1} c{x:2}", "screen", "x=2", 1},
      {"a{x:1} {x:2} b", "screen", "x=1", 2},
      {"a{x:1", "screen", "x=1", 0},
      {"a{x:(1;} b{x:2}", "screen", "x=(1;} b{x:2}", 0},
      {"a{x:[1} b{x:2}]} c{x:3}", "screen", "x=[1} b{x:2}] x=3", 0},
      {"} a{x:1} b{x:2}", "screen", "x=2", 1},
  };
  for (const SheetCase& c : cases) {
    const VyrCssStyleSheet sheet = Sheet(c.sheet, c.medium);
    EXPECT_EQ(KeptRules(sheet), c.kept) << c.sheet;
    EXPECT_EQ(sheet.droppedRules + sheet.skippedImports, c.dropped) << c.sheet;
    // No row has more than one import, so finding the word in the text gives the expected count, 1
    // or 0.
    const bool import = std::string_view(c.sheet).find("@import") != std::string_view::npos;
    EXPECT_EQ(sheet.skippedImports, import ? 1u : 0u) << c.sheet;
  }
}

// A tree of elements given by hand: the matcher's view of a document.
struct TestTree : VyrCssElementTree {
  // A node is its index in the elements vector; parent is such an index too, or kNone at the top.
  struct Element {
    std::string tag;
    std::uint32_t parent;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool hasText = false;
  };
  std::vector<Element> elements;

  // Elements are appended and not removed, so a returned index stays good. A reference into the
  // vector does not, because the next push may move the storage.
  std::uint32_t Add(std::string iTag, std::uint32_t iParent, std::vector<std::pair<std::string, std::string>> iAttributes = {}) {
    elements.push_back({std::move(iTag), iParent, std::move(iAttributes)});
    return static_cast<std::uint32_t>(elements.size() - 1);
  }
  // The list includes iNode itself and follows the order of insertion. ChildIndex relies on both.
  std::vector<std::uint32_t> Siblings(std::uint32_t iNode) const {
    std::vector<std::uint32_t> siblings;
    for (std::uint32_t i = 0; i < elements.size(); ++i)
      if (elements[i].parent == elements[iNode].parent) siblings.push_back(i);
    return siblings;
  }
  std::uint32_t Parent(std::uint32_t iNode) const override { return elements[iNode].parent; }
  // ChildIndex counts from 1, so at is the zero-based place of iNode. For c1, second of r1, c1 and
  // r2, it is 1 and siblings[0], r1, is returned; 0 means there is nothing before.
  std::uint32_t PreviousSibling(std::uint32_t iNode) const override {
    const auto siblings = Siblings(iNode);
    const std::uint32_t at = ChildIndex(iNode) - 1;
    return at == 0 ? kNone : siblings[at - 1];
  }
  // Here the one-based index is kept, as it equals the zero-based place of the node after. For c1
  // it is 2, giving r2; for r2 it is 3, the size, so there is none.
  std::uint32_t NextSibling(std::uint32_t iNode) const override {
    const auto siblings = Siblings(iNode);
    const std::uint32_t at = ChildIndex(iNode);
    return at == siblings.size() ? kNone : siblings[at];
  }
  // The search always succeeds because Siblings contains the node asked about. Adding 1 gives the
  // count that :nth-child uses.
  std::uint32_t ChildIndex(std::uint32_t iNode) const override {
    const auto siblings = Siblings(iNode);
    return static_cast<std::uint32_t>(std::find(siblings.begin(), siblings.end(), iNode) - siblings.begin()) + 1;
  }
  std::uint32_t SiblingCount(std::uint32_t iNode) const override {
    return static_cast<std::uint32_t>(Siblings(iNode).size());
  }
  std::string_view TagName(std::uint32_t iNode) const override { return elements[iNode].tag; }
  // The comparison is exact, which is what lets "[DATA]" match nothing. oValue views the stored
  // string and is left untouched when the name is absent.
  bool Attribute(std::uint32_t iNode, std::string_view iName, std::string_view& oValue) const override {
    for (const auto& [name, value] : elements[iNode].attributes)
      if (name == iName) {
        oValue = value;
        return true;
      }
    return false;
  }
  // Comments and the like have no place in this tree: text, told by the flag, or a child element
  // makes a node not empty.
  bool IsEmpty(std::uint32_t iNode) const override {
    if (elements[iNode].hasText) return false;
    for (const Element& element : elements)
      if (element.parent == iNode) return false;
    return true;
  }
  // The nearest declaration wins, starting at the node itself. The "fr-CA" on g#a thereby reaches
  // r1, c1 and r2.
  std::string_view Language(std::uint32_t iNode) const override {
    std::string_view value;
    for (std::uint32_t i = iNode; i != kNone; i = elements[i].parent)
      if (Attribute(i, "xml:lang", value)) return value;
    return {};
  }
};

// svg#root > (g#a.x.y[xml:lang=fr-CA] > (rect#r1 circle#c1 rect#r2) , g#b , text#t , desc#d)
struct SelectorFixture {
  TestTree tree;
  // Nodes are added in document order and get the numbers 0 to 7: root, a, r1, c1, r2, b, t, d.
  // The odd spellings are part of the tests: the class " x\ty " needs splitting at a tab and
  // trimming, and "Rect" needs a tag comparison that ignores case.
  SelectorFixture() {
    const auto root = tree.Add("svg", TestTree::kNone, {{"id", "root"}});
    const auto a = tree.Add("g", root, {{"id", "a"}, {"class", " x\ty "}, {"xml:lang", "fr-CA"}});
    tree.Add("rect", a, {{"id", "r1"}, {"class", "x"}, {"width", "10"}, {"data", "foo-bar baz"}});
    tree.Add("circle", a, {{"id", "c1"}, {"data", "FOO"}});
    tree.Add("Rect", a, {{"id", "r2"}, {"data", "foo"}});
    tree.Add("g", root, {{"id", "b"}});
    tree.Add("text", root, {{"id", "t"}});
    tree.elements.back().hasText = true;
    tree.Add("desc", root, {{"id", "d"}});
  }

  // The ids of the elements the selector list matches, in tree order;
  // "invalid" when it does not parse.
  std::string Match(std::string_view iSelector) {
    // The empty block turns the selector into a complete rule, and a rule without declarations is
    // still kept.
    const std::string text = std::string(iSelector) + "{}";
    VyrCssStyleSheet sheet = Sheet(text);
    // An unreadable selector leaves no rule, which reads "invalid"; a readable one that fits no
    // element gives an empty string instead.
    if (sheet.rules.size() != 1) return "invalid";
    VyrCssMatcher matcher(tree, 1000000);
    std::string out;
    for (std::uint32_t node = 0; node < tree.elements.size(); ++node) {
      bool matched = false;
      // One fitting selector of the list is enough, and an element that fits several is named
      // once.
      for (const VyrCssSelector& selector : sheet.rules[0].selectors) matched = matched || matcher.Matches(selector, node);
      std::string_view id;
      if (!matched || !tree.Attribute(node, "id", id)) continue;
      if (!out.empty()) out += ' ';
      out += id;
    }
    return out;
  }
};

struct MatchCase {
  const char* selector;
  const char* matched;
};

// Some rows worked out: "-n+2" gives 2 and 1 for n of 0 and 1, so the first two children of either
// parent match. "3n - 1" gives 2 and then 5, beyond the four children of the root. The root itself
// counts as nobody's child, so :first-child skips it. :hover parses but never holds here, which
// makes :not(:hover) match the whole tree. Empty operands of ~= and *= match nothing.
TEST(CssSelectors, MatchEachKindAndCombinator) {
  SelectorFixture f;
  const MatchCase cases[] = {
      {"rect", "r1 r2"},
      {"RECT", "r1 r2"},
      {"*", "root a r1 c1 r2 b t d"},
      {"*|circle", "c1"},
      {".x", "a r1"},
      {".y.x", "a"},
      {"#r1", "r1"},
      {"g#a", "a"},
      {"[width]", "r1"},
      {"[data=foo]", "r2"},
      {"[data=\"foo\" i]", "c1 r2"},
      {"[data~=baz]", "r1"},
      {"[data~=\"\"]", ""},
      {"[data|=foo]", "r1 r2"},
      {"[data^=foo]", "r1 r2"},
      {"[data$=baz]", "r1"},
      {"[data*=o-b]", "r1"},
      {"[data*=\"\"]", ""},
      {"[DATA]", ""},
      {"svg rect", "r1 r2"},
      {"svg > rect", ""},
      {"#a > rect", "r1 r2"},
      {"#r1 + circle", "c1"},
      {"#r1 ~ rect", "r2"},
      {"#r1 ~ *", "c1 r2"},
      {"svg g ~ g", "b"},
      {":first-child", "a r1"},
      {":last-child", "r2 d"},
      {":only-child", ""},
      {":nth-child(2)", "c1 b"},
      {":nth-child(odd)", "a r1 r2 t"},
      {":nth-child(2n)", "c1 b d"},
      {":nth-child(-n+2)", "a r1 c1 b"},
      {":nth-child( 3n - 1 )", "c1 b"},
      {":nth-last-child(1)", "r2 d"},
      {":root", "root"},
      {":empty", "r1 c1 r2 b d"},
      {":not(rect)", "root a c1 b t d"},
      {":not(.x)", "root c1 r2 b t d"},
      {":not(*)", ""},
      {"rect:not([width])", "r2"},
      {":lang(fr)", "a r1 c1 r2"},
      {":lang(fr-ca)", "a r1 c1 r2"},
      {":lang(en)", ""},
      {"rect:hover", ""},
      {":not(:hover)", "root a r1 c1 r2 b t d"},
      {"rect::before", ""},
      {"circle, #t", "c1 t"},
  };
  for (const MatchCase& c : cases) EXPECT_EQ(f.Match(c.selector), c.matched) << c.selector;
}

// These must fail in the parser, not merely match nothing. Spaces decide some of them: "( 3n - 1
// )" is accepted in the table above, but "+ 2" and "2 n" are not. Prefixes other than "*|" are
// refused, and so is a :not holding another :not, a combinator or a pseudo-element.
TEST(CssSelectors, DropRulesTheyCannotRead) {
  SelectorFixture f;
  const char* const invalid[] = {
      "",          "rect,",       ", rect",        "rect >",          "> rect",        "#1a",
      "..x",       ".1",          "[data=]",       "[data=foo x]",    "[data",         ":nth-child(n+)",
      ":nth-child(+ 2)", ":nth-child(2 n)", ":not(:not(rect))", ":not(rect g)", ":not(::before)", "ns|rect",
      "|rect",     ":first-of-type", ":is(rect)",  "rect::before.x::after ::", "a!b",
  };
  for (const char* selector : invalid) EXPECT_EQ(f.Match(selector), "invalid") << selector;
}

// Ids are counted from bit 20, classes, attributes and pseudo-classes from bit 10, types and
// pseudo-elements from bit 0. For "g#a.b rect:not(#c)" that is two ids, one class and two types:
// :not adds nothing itself, but its argument counts. The universal selector adds nothing.
TEST(CssSelectors, SpecificityCountsIdsClassesAndTypes) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"*", 0},
      {"rect", 1},
      {"g rect", 2},
      {".a", 1 << 10},
      {"[x]:first-child", 2 << 10},
      {"#a", 1 << 20},
      {"g#a.b rect:not(#c)", (2u << 20) | (1u << 10) | 2u},
      {"rect::before", 2},
      {"#delta + g#epsilon * rect:first-child", (2u << 20) | (1u << 10) | 2u},
  };
  for (const auto& [selector, specificity] : cases) {
    const VyrCssStyleSheet sheet = Sheet(std::string(selector) + "{}");
    // A fatal check, because the next line indexes the rule.
    ASSERT_EQ(sheet.rules.size(), 1u) << selector;
    EXPECT_EQ(sheet.rules[0].selectors[0].specificity, specificity) << selector;
  }
}

// The lowest specificity comes first. For r1 that puts "*" (rule 4) ahead of the two plain "rect"
// rules, 1 and 5, which tie and keep their source order; then ".x", "#r1" and last "#a rect".
TEST(CssRuleSet, OrdersMatchedRulesBySpecificityThenSourceOrder) {
  SelectorFixture f;
  VyrCssStyleSheet sheet = Sheet("#r1 {n:0} rect {n:1} .x {n:2} rect.x, #a rect {n:3} * {n:4} rect {n:5}");
  VyrCssRuleSet rules;
  // The rules are moved out, so the sheet is not read again below. The numbers in the expected
  // order are the positions at which rules were added here.
  for (VyrCssRule& rule : sheet.rules) rules.Add(std::move(rule));
  VyrCssMatcher matcher(f.tree, 1000);
  std::vector<VyrCssMatchedRule> matched;
  rules.Match(matcher, f.tree, 2, matched);  // r1
  std::vector<std::uint32_t> order;
  for (const VyrCssMatchedRule& rule : matched) order.push_back(rule.rule);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 1, 5, 2, 0, 3}));
  // The rule's best selector counts: "#a rect" (1,0,1) over "rect.x" (0,1,1).
  EXPECT_EQ(matched[5].specificity, (1u << 20) | 1u);
  EXPECT_EQ(rules.MatchedRuleCount(), 6u);
}

// A deep chain where every element matches each compound but the leftmost
// one never matches: the descendant combinator backtracks over every
// ancestor for every compound.
TEST(CssMatcher, StopsOnceItsStepsAreSpent) {
  TestTree tree;
  // Each new element becomes the parent of the next, so parent ends as the deepest of 200 nested
  // nodes.
  std::uint32_t parent = TestTree::kNone;
  for (int i = 0; i < 200; ++i) parent = tree.Add("g", parent);
  VyrCssStyleSheet sheet = Sheet("rect g g g g g g g g g g g g g g g g g g g g {x:1}");
  ASSERT_EQ(sheet.rules.size(), 1u);
  VyrCssMatcher matcher(tree, 100000);
  EXPECT_FALSE(matcher.Matches(sheet.rules[0].selectors[0], parent));
  // Matches gives false both for a plain mismatch and for a spent budget; Exhausted tells the two
  // apart.
  EXPECT_TRUE(matcher.Exhausted());
  EXPECT_FALSE(matcher.Matches(sheet.rules[0].selectors[0], 0));
}

TEST(CssStyleSheet, HostileSheetsStayWithinTheirLimits) {
  VyrCssParseLimits limits;
  limits.maxRules = 1000;
  std::string many;
  for (int i = 0; i < 100000; ++i) many += ".c" + std::to_string(i) + "{fill:red}";
  VyrCssStyleSheet sheet = Sheet(many, "screen", limits);
  EXPECT_EQ(sheet.rules.size(), 1000u);
  EXPECT_EQ(sheet.limitReached, VyrCssLimit::Rules);

  // 16 MB: only the bytes within the limit are read, and the rule the cut
  // falls into is dropped.
  const std::string line = "rect.a > g:first-child{fill:#123456;stroke:none}\n";
  std::string large;
  while (large.size() < (16u << 20)) large += line;
  limits = {};
  // A line is 49 bytes, and 1048576 = 21399 * 49 + 25, so 21399 rules are whole and the cut falls
  // just inside the block of the next one.
  limits.maxBytes = 1u << 20;
  sheet = Sheet(large, "screen", limits);
  EXPECT_EQ(sheet.limitReached, VyrCssLimit::Bytes);
  const std::size_t cut = limits.maxBytes % line.size();
  // A cut at 0, or one that loses just the newline, would leave no broken rule and the count of
  // one dropped rule below would not hold.
  ASSERT_TRUE(cut > 0 && cut < line.size() - 1);
  EXPECT_EQ(sheet.rules.size(), limits.maxBytes / line.size());
  EXPECT_EQ(sheet.droppedRules, 1u);

  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += ":not(";
  nested += "a" + std::string(100000, ')') + "{x:1} b{x:2}";
  limits = {};
  // Raised so that the nested text passes the selector length limit and reaches the selector
  // parser, whose own handling of depth is under test.
  limits.maxSelectorBytes = nested.size();
  sheet = Sheet(nested, "screen", limits);
  EXPECT_EQ(KeptRules(sheet), "x=2");

  limits = {};
  sheet = Sheet(std::string(1000000, '{') + "} a{x:1}", "screen", limits);
  EXPECT_TRUE(sheet.rules.empty());
  sheet = Sheet("@media screen {" + std::string(100, '(') + " a{x:1}", "screen", limits);
  EXPECT_TRUE(sheet.rules.empty());

  // Unlike an unreadable selector, one that is too long ends the parse: the harmless "b{x:2}"
  // after it is not kept either.
  sheet = Sheet(std::string(5000, 'a') + "{x:1} b{x:2}", "screen", limits);
  EXPECT_EQ(sheet.limitReached, VyrCssLimit::SelectorBytes);
  EXPECT_TRUE(sheet.rules.empty());
}

}  // namespace
