#pragma once
// Selectors: the parsed form of a selector list, its specificity, and the
// matcher that tests a selector against an element of a tree.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "css/VyrCssTokenizer.h"

enum class VyrCssCombinator : unsigned char { Descendant, Child, NextSibling, SubsequentSibling };

enum class VyrCssAttributeOperator : unsigned char {
  Exists,     ///< [a]
  Equals,     ///< [a=v]
  Includes,   ///< [a~=v]: v is one of the blank-separated words
  DashMatch,  ///< [a|=v]: v, or v followed by "-"
  Prefix,     ///< [a^=v]
  Suffix,     ///< [a$=v]
  Substring,  ///< [a*=v]
};

enum class VyrCssSimpleKind : unsigned char {
  Type,  ///< name is the lowered tag name
  Id,
  Class,
  Attribute,
  FirstChild,
  LastChild,
  OnlyChild,
  NthChild,      ///< an + b
  NthLastChild,  ///< an + b, counted from the last sibling
  Root,
  Empty,
  Lang,   ///< value is the lowered language range
  Never,  ///< a pseudo-element or a dynamic pseudo-class: matches nothing
};

/// One condition of a compound selector; negated for the argument of :not.
struct VyrCssSimpleSelector {
  VyrCssSimpleKind kind = VyrCssSimpleKind::Never;
  std::string name;
  std::string value;
  VyrCssAttributeOperator op = VyrCssAttributeOperator::Exists;
  bool ignoreCase = false;  ///< the attribute selector's "i" flag
  bool negated = false;
  int a = 0;
  int b = 0;
};

/// A compound selector: its conditions all hold for one element. combinator
/// links it to the compound on its left (unused for the leftmost).
struct VyrCssCompound {
  std::vector<VyrCssSimpleSelector> conditions;
  VyrCssCombinator combinator = VyrCssCombinator::Descendant;
};

/// A complex selector, compounds stored right to left (the subject first).
struct VyrCssSelector {
  std::vector<VyrCssCompound> compounds;
  /// (ids, classes and the like, types) packed as ids << 20 | classes << 10 | types.
  std::uint32_t specificity = 0;
};

/// Parses a selector list from the tokens of a rule's prelude. False, with
/// oSelectors unspecified, when any selector of the list is invalid or uses
/// what the matcher does not support: the whole rule is then dropped.
bool VyrCssParseSelectorList(const std::vector<VyrCssToken>& iTokens, std::vector<VyrCssSelector>& oSelectors);

/// The element tree selectors are tested against. Elements are numbers;
/// kNone stands for no element. Siblings are element siblings only.
class VyrCssElementTree {
public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  virtual ~VyrCssElementTree() = default;
  virtual std::uint32_t Parent(std::uint32_t iNode) const = 0;
  virtual std::uint32_t PreviousSibling(std::uint32_t iNode) const = 0;
  virtual std::uint32_t NextSibling(std::uint32_t iNode) const = 0;
  /// Position among the parent's element children, from 1, and their count.
  virtual std::uint32_t ChildIndex(std::uint32_t iNode) const = 0;
  virtual std::uint32_t SiblingCount(std::uint32_t iNode) const = 0;
  /// The tag name type selectors compare, ignoring ASCII case.
  virtual std::string_view TagName(std::uint32_t iNode) const = 0;
  /// False when the element has no such attribute.
  virtual bool Attribute(std::uint32_t iNode, std::string_view iName, std::string_view& oValue) const = 0;
  /// No element children and no text.
  virtual bool IsEmpty(std::uint32_t iNode) const = 0;
  /// The language the element is in (its own or its nearest ancestor's
  /// "xml:lang" or "lang"), empty when none is given.
  virtual std::string_view Language(std::uint32_t iNode) const = 0;
};

/// Tests selectors against the elements of a tree within a budget of
/// steps (one step per compound tested), so that selectors built to
/// backtrack cannot hang the caller: once spent, nothing matches.
class VyrCssMatcher {
public:
  VyrCssMatcher(const VyrCssElementTree& iTree, std::uint64_t iMaxSteps) : _tree(iTree), _stepsLeft(iMaxSteps) {}

  bool Matches(const VyrCssSelector& iSelector, std::uint32_t iNode);
  bool Exhausted() const { return _exhausted; }
  std::uint64_t StepsLeft() const { return _stepsLeft; }

private:
  bool MatchesFrom(const VyrCssSelector& iSelector, std::size_t iCompound, std::uint32_t iNode);
  // Whether the selector matches from iCompound on at any element reached
  // from iNode by repeating iStep (ancestors, earlier siblings).
  bool MatchesAlong(const VyrCssSelector& iSelector, std::size_t iCompound, std::uint32_t iNode,
                    std::uint32_t (VyrCssElementTree::*iStep)(std::uint32_t) const);
  bool MatchesCompound(const VyrCssCompound& iCompound, std::uint32_t iNode) const;
  bool MatchesSimple(const VyrCssSimpleSelector& iSimple, std::uint32_t iNode) const;
  bool TakeStep();

  const VyrCssElementTree& _tree;
  std::uint64_t _stepsLeft;
  bool _exhausted = false;
};

/// Whether ispText, a blank-separated list, holds the word iWord.
bool VyrCssListHasWord(std::string_view iText, std::string_view iWord);
