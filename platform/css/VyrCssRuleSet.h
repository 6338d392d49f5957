#pragma once
// The rules of a document's style sheets, indexed by the id, class or tag
// of each selector's rightmost compound, so that an element is tested only
// against the selectors that can match it.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "css/VyrCssParser.h"

/// One rule that matched an element, with the highest specificity among
/// its selectors that matched.
struct VyrCssMatchedRule {
  std::uint32_t rule = 0;
  std::uint32_t specificity = 0;
};

/// The style rules of all sheets of a document, in cascade order (the order
/// they were added).
class VyrCssRuleSet {
public:
  void Add(VyrCssRule&& ioRule);
  std::size_t RuleCount() const { return _rules.size(); }
  const VyrCssRule& Rule(std::uint32_t iRule) const { return _rules[iRule]; }
  /// How many rules matched at least one element so far.
  std::size_t MatchedRuleCount() const { return _matchedRules; }

  /// The rules that match iNode, in increasing precedence: by specificity,
  /// then by order. Stops, with what it has, once iMatcher's steps are spent.
  void Match(VyrCssMatcher& ioMatcher, const VyrCssElementTree& iTree, std::uint32_t iNode,
             std::vector<VyrCssMatchedRule>& oMatched);

private:
  struct Entry {
    std::uint32_t rule;
    std::uint32_t selector;
    bool operator<(const Entry& iOther) const {
      return rule != iOther.rule ? rule < iOther.rule : selector < iOther.selector;
    }
    bool operator==(const Entry& iOther) const = default;
  };
  void AddCandidates(const std::unordered_map<std::string, std::vector<Entry>>& iIndex, const std::string& iKey);

  std::vector<VyrCssRule> _rules;
  std::vector<bool> _ruleMatched;
  std::size_t _matchedRules = 0;
  std::unordered_map<std::string, std::vector<Entry>> _byId;
  std::unordered_map<std::string, std::vector<Entry>> _byClass;
  std::unordered_map<std::string, std::vector<Entry>> _byTag;  ///< lowered tag names
  std::vector<Entry> _universal;
  std::vector<Entry> _candidates;  // scratch of Match
  std::string _key;                // scratch of Match
};
