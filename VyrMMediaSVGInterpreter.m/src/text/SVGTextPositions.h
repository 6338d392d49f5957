#pragma once
// Per-character positions of text: the lists of "x", "y", "dx", "dy" and
// "rotate" of a text and its spans, and the values each character of the
// whole text gets from them.

#include <cstddef>
#include <optional>
#include <vector>

#include "dom/VyrIDOM.h"

struct SVGParserContext;

/// The values of an element's position lists, one per character from the
/// element's first: x and dx in user units, y as the turned axis gives it,
/// dy with its sign for that axis, rotate in degrees.
struct SVGTextPositionLists {
  std::vector<double> x, y, dx, dy, rotate;
};

/// Reads the five lists of the element. Items are separated by blanks
/// and/or commas; an unreadable item ends its list.
void SVGReadTextPositionLists(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                              SVGTextPositionLists& oLists);

/// What one character gets: an absolute x and y when a list gives them, a
/// shift and a rotation (0 when none is given).
struct SVGCharacterPlacement {
  std::optional<double> x, y;
  double dx = 0.0, dy = 0.0;
  double rotate = 0.0;
  /// Whether the character starts at a place of its own rather than where
  /// the text before it ends.
  bool HasOwnPosition() const { return x || y || dx != 0.0 || dy != 0.0; }
};

/// The lists in force while a text is read, innermost element last. A
/// character takes each value from the innermost element whose list reaches
/// it; a rotation from the innermost element with a "rotate" list, whose
/// last value also holds for the characters after the list.
class SVGTextLayout {
public:
  /// An element begins at the next character.
  void Enter(SVGTextPositionLists iLists);
  /// The element entered last ends.
  void Leave();
  /// The index, in the whole text, of the next character to be laid out.
  std::size_t NextCharacter() const { return _next; }
  /// Counts characters as laid out.
  void Advance(std::size_t iCount) { _next += iCount; }
  SVGCharacterPlacement At(std::size_t iCharacter) const;

private:
  struct Frame {
    SVGTextPositionLists lists;
    std::size_t start;
  };
  std::vector<Frame> _frames;
  std::size_t _next = 0;
};
