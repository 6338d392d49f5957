#include "css/SVGStyleSheets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/VyrCheck.h"
#include "css/VyrCssRuleSet.h"
#include "styling/SVGKeywordTable.h"
#include "styling/SVGStyle.h"

namespace {

using Tree = VyrCssElementTree;

// The SVG properties that are also presentation attributes. A sheet's value
// for one the style step ignores is written as the attribute, which the
// handlers read.
constexpr auto kPresentationProperties = SVGKeywordList(
    "alignment-baseline", "baseline-shift", "clip", "clip-path", "clip-rule", "color", "color-interpolation",
    "color-interpolation-filters", "color-profile", "color-rendering", "cursor", "direction", "display",
    "dominant-baseline", "enable-background", "fill", "fill-opacity", "fill-rule", "filter", "flood-color",
    "flood-opacity", "font-family", "font-size", "font-size-adjust", "font-stretch", "font-style", "font-variant",
    "font-weight", "glyph-orientation-horizontal", "glyph-orientation-vertical", "image-rendering", "kerning",
    "letter-spacing", "lighting-color", "marker-end", "marker-mid", "marker-start", "mask", "opacity", "overflow",
    "pointer-events", "shape-rendering", "stop-color", "stop-opacity", "stroke", "stroke-dasharray",
    "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-opacity", "stroke-width",
    "text-anchor", "text-decoration", "text-rendering", "unicode-bidi", "visibility", "word-spacing",
    "writing-mode");

// One element of the document as the matcher sees it.
struct Node {
  VyrIDOMElement_var element;
  std::string tag;
  std::uint32_t parent = Tree::kNone;
  std::uint32_t previous = Tree::kNone;
  std::uint32_t next = Tree::kNone;
  std::uint32_t index = 1;
  std::uint32_t count = 1;
};

// Calls iVisit(element, depth) for every element of the trees at ispFirst
// and its following siblings, in document order. The walk keeps its own
// stack, so nesting depth costs no recursion.
template <class Visit>
void ForEachElement(const VyrIDOMElement_var& ispFirst, Visit&& iVisit) {
  std::vector<VyrIDOMElement_var> ancestors;
  VyrIDOMElement_var current = ispFirst;
  while (current) {
    iVisit(current, ancestors.size());
    VyrIDOMElement_var child;
    if (current->getFirstElementChild(child) >= 0 && child) {
      ancestors.push_back(std::move(current));
      current = std::move(child);
      continue;
    }
    for (;;) {
      VyrIDOMElement_var next;
      if (current->getNextElementSibling(next) >= 0 && next) {
        current = std::move(next);
        break;
      }
      if (ancestors.empty()) {
        current.Reset();
        break;
      }
      current = std::move(ancestors.back());
      ancestors.pop_back();
    }
  }
}

std::string TagOf(const VyrIDOMElement_var& ispElement) {
  VyrUnicodeString storage;
  std::string_view tag;
  if (VyrGetSVGTagName(ispElement, storage, tag) < 0) return {};
  return std::string(tag);
}

bool ReadAttribute(const VyrIDOMElement_var& ispElement, std::string_view iName, std::string_view& oValue) {
  return ispElement->getAttributeView(VyrDOMName(iName), oValue) == VYR_DOM_OK;
}

// The document's elements, for the matcher.
class DocumentTree : public VyrCssElementTree {
public:
  explicit DocumentTree(const VyrIDOMElement_var& ispFirst) {
    std::vector<std::uint32_t> lastAtDepth;
    ForEachElement(ispFirst, [&](const VyrIDOMElement_var& iElement, std::size_t iDepth) {
      const auto self = static_cast<std::uint32_t>(_nodes.size());
      Node node;
      node.element = iElement;
      node.tag = TagOf(iElement);
      node.parent = iDepth > 0 ? lastAtDepth[iDepth - 1] : kNone;
      if (lastAtDepth.size() > iDepth && _nodes[lastAtDepth[iDepth]].parent == node.parent) {
        node.previous = lastAtDepth[iDepth];
        node.index = _nodes[node.previous].index + 1;
        _nodes[node.previous].next = self;
      }
      lastAtDepth.resize(iDepth + 1);
      lastAtDepth[iDepth] = self;
      _nodes.push_back(std::move(node));
    });
    // The last child of each run of siblings gives the count to the others.
    for (Node& node : _nodes) {
      if (node.next != kNone) continue;
      for (std::uint32_t i = node.previous; i != kNone; i = _nodes[i].previous) _nodes[i].count = node.index;
      node.count = node.index;
    }
  }

  std::size_t Size() const { return _nodes.size(); }
  const Node& At(std::uint32_t iNode) const { return _nodes[iNode]; }

  std::uint32_t Parent(std::uint32_t iNode) const override { return _nodes[iNode].parent; }
  std::uint32_t PreviousSibling(std::uint32_t iNode) const override { return _nodes[iNode].previous; }
  std::uint32_t NextSibling(std::uint32_t iNode) const override { return _nodes[iNode].next; }
  std::uint32_t ChildIndex(std::uint32_t iNode) const override { return _nodes[iNode].index; }
  std::uint32_t SiblingCount(std::uint32_t iNode) const override { return _nodes[iNode].count; }
  std::string_view TagName(std::uint32_t iNode) const override { return _nodes[iNode].tag; }
  bool Attribute(std::uint32_t iNode, std::string_view iName, std::string_view& oValue) const override {
    return ReadAttribute(_nodes[iNode].element, iName, oValue);
  }
  bool IsEmpty(std::uint32_t iNode) const override {
    VyrIDOMNode_var child;
    VyrDOMStatus status = _nodes[iNode].element->getFirstChild(child);
    while (status >= 0 && child) {
      int type = 0;
      if (child->getNodeType(type) >= 0 &&
          (type == VYR_DOM_ELEMENT_NODE || type == VYR_DOM_TEXT_NODE || type == VYR_DOM_CDATA_SECTION_NODE))
        return false;
      VyrIDOMNode_var next;
      status = child->getNextSibling(next);
      child = std::move(next);
    }
    return true;
  }
  std::string_view Language(std::uint32_t iNode) const override {
    std::string_view value;
    for (std::uint32_t i = iNode; i != kNone; i = _nodes[i].parent)
      if (ReadAttribute(_nodes[i].element, "xml:lang", value) || ReadAttribute(_nodes[i].element, "lang", value))
        return value;
    return {};
  }

private:
  std::vector<Node> _nodes;
};

// The text of a style element: its text and CDATA children.
std::string StyleText(const VyrIDOMElement_var& ispStyle) {
  std::string text;
  VyrIDOMNode_var child;
  VyrDOMStatus status = ispStyle->getFirstChild(child);
  while (status >= 0 && child) {
    int type = 0;
    VyrUnicodeString value;
    if (child->getNodeType(type) >= 0 && (type == VYR_DOM_TEXT_NODE || type == VYR_DOM_CDATA_SECTION_NODE) &&
        child->getNodeValue(value) >= 0)
      text += value.Str();
    VyrIDOMNode_var next;
    status = child->getNextSibling(next);
    child = std::move(next);
  }
  return text;
}

std::string_view MediumName(VyrSVGMedium iMedium) { return iMedium == VyrSVGMedium::Print ? "print" : "screen"; }

std::string_view Trimmed(std::string_view iText) {
  const std::size_t first = iText.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return iText.substr(first, iText.find_last_not_of(" \t\r\n") - first + 1);
}

// Whether a style element's sheet is CSS and meant for the medium.
bool SheetApplies(const VyrIDOMElement_var& ispStyle, std::string_view iMedium) {
  std::string_view value;
  if (ReadAttribute(ispStyle, "type", value) && !Trimmed(value).empty() &&
      !VyrCssEqualsIgnoringCase(Trimmed(value), "text/css"))
    return false;
  if (!ReadAttribute(ispStyle, "media", value)) return true;
  const std::string media(value);
  VyrCssTokenizer tokenizer(media);
  std::vector<VyrCssToken> tokens;
  for (VyrCssToken token = tokenizer.Next(); !token.Is(VyrCssTokenType::EndOfFile); token = tokenizer.Next())
    tokens.push_back(std::move(token));
  return VyrCssMediaListMatches(tokens, iMedium);
}

// Precedence of a declaration's origin, lowest first.
enum Level : int { SheetNormal, InlineNormal, SheetImportant, InlineImportant };

struct Winner {
  std::string_view name;
  std::string_view value;
  Level level;
};

void Declare(std::vector<Winner>& ioWinners, std::string_view iName, std::string_view iValue, Level iLevel) {
  for (Winner& winner : ioWinners) {
    if (winner.name != iName) continue;
    if (iLevel >= winner.level) winner = {iName, iValue, iLevel};
    return;
  }
  ioWinners.push_back({iName, iValue, iLevel});
}

bool FromSheet(const Winner& iWinner) { return iWinner.level == SheetNormal || iWinner.level == SheetImportant; }

// What the pass writes on one element.
struct Rewrite {
  std::uint32_t node = 0;
  std::string style;
  bool hadStyle = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // set
  std::vector<std::string> removed;
};

// The cascade of one element: the matched rules' declarations, then the
// element's own "style", each in its importance; the winners go where the
// style step reads them.
Rewrite Cascade(const DocumentTree& iTree, std::uint32_t iNode, const VyrCssRuleSet& iRules,
                const std::vector<VyrCssMatchedRule>& iMatched) {
  Rewrite rewrite;
  rewrite.node = iNode;
  const VyrIDOMElement_var& element = iTree.At(iNode).element;
  std::string_view style;
  rewrite.hadStyle = ReadAttribute(element, "style", style);
  const std::vector<VyrCssDeclaration> inlineDeclarations = VyrCssParseDeclarations(style);
  std::vector<Winner> winners;
  for (bool important : {false, true}) {
    for (const VyrCssMatchedRule& matched : iMatched)
      for (const VyrCssDeclaration& declaration : iRules.Rule(matched.rule).declarations)
        if (declaration.important == important)
          Declare(winners, declaration.name, declaration.value, important ? SheetImportant : SheetNormal);
    for (const VyrCssDeclaration& declaration : inlineDeclarations)
      if (declaration.important == important)
        Declare(winners, declaration.name, declaration.value, important ? InlineImportant : InlineNormal);
  }
  // In the order the style step knows its names: "color" before the paints
  // that say currentColor, "font-size" before lengths in em.
  std::stable_sort(winners.begin(), winners.end(), [](const Winner& iLeft, const Winner& iRight) {
    const unsigned left = static_cast<unsigned>(SVGStylePropertyRank(iLeft.name));
    const unsigned right = static_cast<unsigned>(SVGStylePropertyRank(iRight.name));
    return left < right;
  });
  std::string_view present;
  for (const Winner& winner : winners) {
    const bool presentation = kPresentationProperties.FindExact(winner.name) != nullptr;
    if (FromSheet(winner) && presentation && !SVGStylePropertyApplies(winner.name)) {
      rewrite.attributes.emplace_back(winner.name, winner.value);
      continue;
    }
    // The style attribute is split at every ";"; a value holding one
    // (inside a string) cannot be written there.
    if (winner.value.find(';') != std::string_view::npos) continue;
    if (FromSheet(winner) && presentation && ReadAttribute(element, winner.name, present))
      rewrite.removed.emplace_back(winner.name);
    if (!rewrite.style.empty()) rewrite.style += ';';
    rewrite.style.append(winner.name).append(":").append(winner.value);
    if (winner.level >= SheetImportant) rewrite.style += " !important";
  }
  return rewrite;
}

void Apply(const DocumentTree& iTree, const Rewrite& iRewrite) {
  const VyrIDOMElement_var& element = iTree.At(iRewrite.node).element;
  for (const std::string& name : iRewrite.removed) element->removeAttribute(name);
  for (const auto& [name, value] : iRewrite.attributes) element->setAttribute(name, value);
  if (!iRewrite.style.empty() || iRewrite.hadStyle) element->setAttribute("style", iRewrite.style);
}

// Reads the sheets of the document within the limits into ioRules.
void ReadSheets(const VyrIDOMElement_var& ispFirst, std::string_view iMedium, const VyrSVGLimits& iLimits,
                VyrCssRuleSet& ioRules, SVGStyleSheetReport& ioReport) {
  std::vector<VyrIDOMElement_var> styles;
  VyrUnicodeString storage;
  ForEachElement(ispFirst, [&](const VyrIDOMElement_var& iElement, std::size_t) {
    // The tag is compared where the DOM keeps it: most documents have no
    // sheet, and this walk is all the pass costs them.
    std::string_view tag;
    if (VyrGetSVGTagName(iElement, storage, tag) >= 0 && VyrCssEqualsIgnoringCase(tag, "style") &&
        SheetApplies(iElement, iMedium))
      styles.push_back(iElement);
  });
  std::uint64_t bytesLeft = iLimits.maxStyleSheetBytes;
  std::uint64_t rulesLeft = iLimits.maxStyleRules;
  bool importsReported = false;
  for (const VyrIDOMElement_var& style : styles) {
    const std::string text = StyleText(style);
    VyrCssParseLimits limits;
    limits.maxBytes = static_cast<std::size_t>(std::min<std::uint64_t>(bytesLeft, SIZE_MAX));
    limits.maxRules = static_cast<std::size_t>(std::min<std::uint64_t>(rulesLeft, SIZE_MAX));
    limits.maxSelectorBytes = static_cast<std::size_t>(std::min<std::uint64_t>(iLimits.maxSelectorBytes, SIZE_MAX));
    VyrCssStyleSheet sheet;
    VyrCssParseStyleSheet(text, iMedium, limits, sheet);
    // Documents never make the host read files through their sheets.
    if (sheet.skippedImports > 0 && !importsReported) {
      importsReported = true;
      VYR_REPORT("sheet.skippedImports == 0");
    }
    ioReport.rulesDropped += sheet.droppedRules + sheet.skippedImports;
    const std::size_t read = sheet.rules.size() + sheet.droppedRules;
    rulesLeft -= std::min<std::uint64_t>(rulesLeft, read);
    bytesLeft -= std::min<std::uint64_t>(bytesLeft, text.size());
    for (VyrCssRule& rule : sheet.rules) ioRules.Add(std::move(rule));
    switch (sheet.limitReached) {
      case VyrCssLimit::None: continue;
      case VyrCssLimit::Bytes: VYR_REPORT("styleSheetBytes <= limits.maxStyleSheetBytes"); break;
      case VyrCssLimit::Rules: VYR_REPORT("styleRules <= limits.maxStyleRules"); break;
      case VyrCssLimit::SelectorBytes: VYR_REPORT("selectorBytes <= limits.maxSelectorBytes"); break;
    }
    // Past a limit the rest of the sheets is dropped.
    break;
  }
  ioReport.rules = ioRules.RuleCount();
}

}  // namespace

bool VyrParseSVGMedium(std::string_view iName, VyrSVGMedium& oMedium) {
  if (iName == "screen") {
    oMedium = VyrSVGMedium::Screen;
  } else if (iName == "print") {
    oMedium = VyrSVGMedium::Print;
  } else {
    return false;
  }
  return true;
}

SVGStyleSheetReport SVGApplyStyleSheets(const VyrIDOMElement_var& ispFirst, VyrSVGMedium iMedium,
                                        const VyrSVGLimits& iLimits) {
  SVGStyleSheetReport report;
  if (!ispFirst) return report;
  VyrCssRuleSet rules;
  ReadSheets(ispFirst, MediumName(iMedium), iLimits, rules, report);
  if (rules.RuleCount() == 0) return report;

  const DocumentTree tree(ispFirst);
  VyrCssMatcher matcher(tree, iLimits.maxStyleMatchSteps);
  std::vector<Rewrite> rewrites;
  std::vector<VyrCssMatchedRule> matched;
  // Every element is matched before any is rewritten: the matcher reads
  // attribute values in place, which a rewrite could move.
  for (std::uint32_t node = 0; node < tree.Size() && !matcher.Exhausted(); ++node) {
    rules.Match(matcher, tree, node, matched);
    // An element whose matching was cut short gets none of its rules.
    if (!matched.empty() && !matcher.Exhausted()) rewrites.push_back(Cascade(tree, node, rules, matched));
  }
  if (matcher.Exhausted()) VYR_REPORT("styleMatchSteps <= limits.maxStyleMatchSteps");
  for (const Rewrite& rewrite : rewrites) Apply(tree, rewrite);
  report.rulesApplied = rules.MatchedRuleCount();
  report.elementsStyled = rewrites.size();
  return report;
}
