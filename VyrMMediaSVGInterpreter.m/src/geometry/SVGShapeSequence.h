#pragma once
// The sequence every shape handler follows: checks, snapshot of the
// inherited state, the common attribute steps, the state copied onto the
// element, the transform, the shape's own geometry, descriptions and
// titles, the restore and the count.

#include "dom/VyrIDOM.h"
#include "interpreter/SVGStatistics.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;
class VyrPrtBaseShapeElt;

/// What one kind of shape brings to the sequence.
struct SVGShapeKind {
  const char* elementCheck;  ///< reported for a null DOM element, e.g. "ispRectElement"
  const char* modelCheck;    ///< reported for a null model element, e.g. "ioprGPRectElt"
  int counter;               ///< SVGStatisticsCounter to increment, or -1 for none
  bool takesFill;            ///< false for lines: the fill bundle is not copied
  bool takesMarkers;         ///< runs the marker properties step
  bool takesDescriptions;    ///< takes "desc" and "title" children
  /// Reads the shape's own geometry onto the element. iopParentElt is the
  /// container the element was attached to (for markers), may be null.
  /// Answers 0, or -1 after a reported check.
  int (*geometry)(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtBaseShapeElt* iopShapeElt,
                  VyrPrtGraphicPrimitiveElt* iopParentElt);
};

/// Runs the sequence for one shape element. Answers 0, or -1 after a
/// reported check.
int SVGRunShapeSequence(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                        VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt,
                        const SVGShapeKind& iKind);
/// The same for an element its handler has already cast (null when it is
/// of another class), whose class is then not asked again.
int SVGRunShapeSequence(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                        VyrPrtBaseShapeElt* iopShapeElt, VyrPrtGraphicPrimitiveElt* iopParentElt,
                        const SVGShapeKind& iKind);
