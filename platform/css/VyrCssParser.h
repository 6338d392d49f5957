#pragma once
// The CSS parser: style sheets into rules, and declaration lists (a rule's
// block, a "style" attribute) into declarations, with the error recovery
// of CSS Syntax Level 3: what cannot be read is skipped to the next ";" or
// block, and the rest is read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "css/VyrCssSelector.h"

/// One declaration. The name is lowered; the value is its text with the
/// comments left out, blanks collapsed to one space and trimmed, escapes
/// resolved.
struct VyrCssDeclaration {
  std::string name;
  std::string value;
  bool important = false;
};

/// A style rule: a selector list and the declarations of its block.
struct VyrCssRule {
  std::vector<VyrCssSelector> selectors;
  std::vector<VyrCssDeclaration> declarations;
};

/// Bounds of one sheet's parse. Past one, the rest of the sheet is dropped.
struct VyrCssParseLimits {
  std::size_t maxBytes = 4u << 20;       ///< of the sheet's text; only the text before it is read
  std::size_t maxRules = 65536;          ///< style rules read, kept or dropped
  std::size_t maxSelectorBytes = 4096;   ///< of one rule's prelude
};

/// Which bound stopped a parse.
enum class VyrCssLimit : unsigned char { None, Bytes, Rules, SelectorBytes };

/// The rules of one sheet that apply to the medium, in source order.
struct VyrCssStyleSheet {
  std::vector<VyrCssRule> rules;
  std::size_t droppedRules = 0;   ///< invalid or unsupported selectors, rules cut by a limit
  std::size_t skippedImports = 0; ///< "@import" rules, which are not followed
  VyrCssLimit limitReached = VyrCssLimit::None;
};

/// Parses a style sheet. Rules inside "@media" blocks are kept when the
/// query list matches iMedium ("screen", "print") or "all"; other at-rules
/// are skipped.
void VyrCssParseStyleSheet(std::string_view iText, std::string_view iMedium, const VyrCssParseLimits& iLimits,
                           VyrCssStyleSheet& oSheet);

/// Parses a list of declarations, such as a "style" attribute's text.
std::vector<VyrCssDeclaration> VyrCssParseDeclarations(std::string_view iText);

/// Whether a media query list ("screen, print", "not print", "all and
/// (color)") matches the medium. Queries with media features match nothing:
/// no feature is evaluated. An empty list matches every medium.
bool VyrCssMediaListMatches(const std::vector<VyrCssToken>& iTokens, std::string_view iMedium);
