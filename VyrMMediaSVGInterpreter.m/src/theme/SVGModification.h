#pragma once
// The record of one selector of a theme set and the modifiers pushed for it.

#include "VyrPrintTransformation.h"

/// One selector with copies of its modifiers, in push order. The record
/// owns the copies.
struct SVGModification {
  explicit SVGModification(const VyrPrintSVGSelector& iSelector) : selector(iSelector) {}
  ~SVGModification() {
    for (int i = 1; i <= modifiers.Count(); ++i) delete modifiers.Item(i);
  }
  SVGModification(const SVGModification&) = delete;
  SVGModification& operator=(const SVGModification&) = delete;

  VyrPrintSVGSelector selector;
  list<VyrPrintSVGModifier> modifiers;
};
