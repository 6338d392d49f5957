/*
 * Files each selector of a rule under one key of its rightmost compound, then finds the rules for
 * an element by looking up only that element's own id, classes and tag. Add stores the rule and
 * one index entry for each of its selectors. Match gathers the entries found into _candidates,
 * lets the matcher test the full selectors and sorts the matching rules for the cascade. Entries
 * name rules by their position in _rules, so that position must stay fixed once a rule is added.
 */
#include "css/VyrCssRuleSet.h"

#include <algorithm>

namespace {

bool IsBlank(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r' || iChar == '\f'; }

// Calls iVisit on each blank-separated word of iText.
template <class Visit>
void ForEachWord(std::string_view iText, Visit&& iVisit) {
  std::size_t i = 0;
  while (i < iText.size()) {
    while (i < iText.size() && IsBlank(iText[i])) ++i;
    std::size_t end = i;
    while (end < iText.size() && !IsBlank(iText[end])) ++end;
    if (end > i) iVisit(iText.substr(i, end - i));
    i = end;
  }
}

// The first plain (not negated) condition of the kind in the subject compound.
const VyrCssSimpleSelector* FindKey(const VyrCssCompound& iSubject, VyrCssSimpleKind iKind) {
  // A negated condition cannot be a key: "p:not(.x)" has to be found on elements that lack the
  // class x.
  for (const VyrCssSimpleSelector& simple : iSubject.conditions)
    if (simple.kind == iKind && !simple.negated) return &simple;
  return nullptr;
}

}  // namespace

void VyrCssRuleSet::Add(VyrCssRule&& ioRule) {
  const auto ruleIndex = static_cast<std::uint32_t>(_rules.size());
  for (std::uint32_t i = 0; i < ioRule.selectors.size(); ++i) {
    const Entry entry{ruleIndex, i};
    const VyrCssCompound& subject = ioRule.selectors[i].compounds.front();
    // One entry is enough, since an element must meet every condition of the compound.
    // "li.item#top" goes under the id "top" alone, "li.item" under the class "item", and "[title]"
    // or "*" under _universal, which Match tries on each element.
    if (const VyrCssSimpleSelector* pId = FindKey(subject, VyrCssSimpleKind::Id)) {
      _byId[pId->name].push_back(entry);
    } else if (const VyrCssSimpleSelector* pClass = FindKey(subject, VyrCssSimpleKind::Class)) {
      _byClass[pClass->name].push_back(entry);
    } else if (const VyrCssSimpleSelector* pType = FindKey(subject, VyrCssSimpleKind::Type);
               pType && !pType->name.empty()) {
      _byTag[pType->name].push_back(entry);
    } else {
      _universal.push_back(entry);
    }
  }
  _rules.push_back(std::move(ioRule));
  _ruleMatched.push_back(false);
}

void VyrCssRuleSet::AddCandidates(const std::unordered_map<std::string, std::vector<Entry>>& iIndex,
                                  const std::string& iKey) {
  const auto found = iIndex.find(iKey);
  if (found != iIndex.end()) _candidates.insert(_candidates.end(), found->second.begin(), found->second.end());
}

void VyrCssRuleSet::Match(VyrCssMatcher& ioMatcher, const VyrCssElementTree& iTree, std::uint32_t iNode,
                          std::vector<VyrCssMatchedRule>& oMatched) {
  oMatched.clear();
  if (_rules.empty()) return;
  _candidates.assign(_universal.begin(), _universal.end());
  std::string_view value;
  if (!_byId.empty() && iTree.Attribute(iNode, "id", value)) {
    _key.assign(value);
    AddCandidates(_byId, _key);
  }
  if (!_byClass.empty() && iTree.Attribute(iNode, "class", value)) {
    ForEachWord(value, [&](std::string_view iWord) {
      _key.assign(iWord);
      AddCandidates(_byClass, _key);
    });
  }
  if (!_byTag.empty()) {
    // Tag keys were lowered by the selector parser, so the element's name is lowered too. Id and
    // class keys keep their case.
    _key = VyrCssLowered(iTree.TagName(iNode));
    AddCandidates(_byTag, _key);
  }
  if (_candidates.empty()) return;
  // A class written twice on the element finds its entries twice.
  std::sort(_candidates.begin(), _candidates.end());
  _candidates.erase(std::unique(_candidates.begin(), _candidates.end()), _candidates.end());
  for (const Entry& entry : _candidates) {
    const VyrCssSelector& selector = _rules[entry.rule].selectors[entry.selector];
    if (!ioMatcher.Matches(selector, iNode)) {
      if (ioMatcher.Exhausted()) break;
      continue;
    }
    // Entries of one rule are adjacent: keep its most specific selector.
    if (!oMatched.empty() && oMatched.back().rule == entry.rule) {
      oMatched.back().specificity = std::max(oMatched.back().specificity, selector.specificity);
    } else {
      oMatched.push_back({entry.rule, selector.specificity});
    }
    if (!_ruleMatched[entry.rule]) {
      _ruleMatched[entry.rule] = true;
      ++_matchedRules;
    }
  }
  // The candidates were visited in rule order, and a stable sort keeps that order among equal
  // specificities, so a later rule still wins over an earlier one.
  std::stable_sort(oMatched.begin(), oMatched.end(), [](const VyrCssMatchedRule& iLeft, const VyrCssMatchedRule& iRight) {
    return iLeft.specificity < iRight.specificity;
  });
}
