#pragma once
// Transform lists: the parser of one "transform"-like attribute value and
// the step that decides which transform attributes an element takes.

#include <string_view>

#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// Appends the items of one transform list (matrix, translate, scale,
/// rotate, skewX, skewY) to an element's transform bundle, in the order
/// written. With the flip set, the list is wrapped by two y flips against
/// the viewport height, so that a list written for the downward y axis acts
/// on the turned coordinates the geometry readers produce.
class VyrPrintSVGTransformParser {
public:
  /// Answers 1.
  int SetViewportSize(double iWidth, double iHeight);
  /// Default true.
  void SetFlip(bool iFlip) { _flip = iFlip; }

  /// Applies the list to the element's bundle. 1 when applied (even when
  /// no item was usable), -1 for a null element (failed check "ipGPElt")
  /// or an empty text. Unknown items and unreadable numbers are skipped.
  /// A list whose steps, with the element's own, do not compose to a finite
  /// map (values that multiply past the range of a double, an angle beyond
  /// that of a float) is unreadable as a whole: -1, the bundle unchanged.
  int Parse(std::string_view iText, VyrPrtGraphicPrimitiveElt* ipGPElt) const;

private:
  double _viewportWidth = 0.0;  // not used by the parse: the flip needs only the height
  double _viewportHeight = 0.0;
  bool _flip = true;
};

/// The transform attribute step: "patternTransform" then "transform" for a
/// pattern, "gradientTransform" then "transform" on an emptied bundle for a
/// gradient (in both cases nothing without the first), "transform" for any
/// other element. Attributes that cannot be read are skipped silently.
void SVGApplyTransformAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                VyrPrtGraphicPrimitiveElt* iopGPElt);
