#pragma once
// The style sheet pass: applies the `<style>` sheets of a document to its
// elements before the ICC and theme passes and the interpretation.

#include <cstddef>

#include "VyrMMediaSVGInterpreter.h"
#include "dom/VyrIDOM.h"

/// What the pass did to one document.
struct SVGStyleSheetReport {
  std::size_t rules = 0;          ///< style rules read for the medium
  std::size_t rulesApplied = 0;   ///< rules that matched at least one element
  std::size_t rulesDropped = 0;   ///< invalid or unsupported selectors, "@import", rules past a limit
  std::size_t elementsStyled = 0; ///< elements whose declarations were rewritten
};

/// Cascades the sheets of every `<style>` element (no "type", an empty one
/// or "text/css"; a "media" list that matches) in the trees of ispFirst
/// and its following siblings with each element's presentation attributes
/// and "style" attribute, and writes the result back where the Parts'
/// style step reads it: each matched element's "style" attribute then holds
/// its winning declarations; a presentation attribute a sheet overrides is
/// removed, and a sheet's value for a presentation property the style step
/// ignores ("visibility", "flood-color") is written as that attribute.
SVGStyleSheetReport SVGApplyStyleSheets(const VyrIDOMElement_var& ispFirst, VyrSVGMedium iMedium,
                                        const VyrSVGLimits& iLimits);
