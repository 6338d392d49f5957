#pragma once
// The element handlers the dispatch chain calls, one per tag. A handler
// that is still null is not built yet: the dispatch treats its tag as not
// its kind and creates nothing for it.

#include "core/SVGDispatch.h"

// Declares a built handler with the signature of SVGElementHandler.
#define SVG_ELEMENT_HANDLER(name)                                                                 \
  int name(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,                 \
           VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount)

// Geometry.
SVG_ELEMENT_HANDLER(SVGHandlePath);
SVG_ELEMENT_HANDLER(SVGHandleRect);
SVG_ELEMENT_HANDLER(SVGHandleCircle);
SVG_ELEMENT_HANDLER(SVGHandleEllipse);
SVG_ELEMENT_HANDLER(SVGHandleLine);
SVG_ELEMENT_HANDLER(SVGHandlePolyline);
SVG_ELEMENT_HANDLER(SVGHandlePolygon);
SVG_ELEMENT_HANDLER(SVGHandleMarker);

// Text and images.
SVG_ELEMENT_HANDLER(SVGHandleText);
SVG_ELEMENT_HANDLER(SVGHandleImage);

// Document structure.
SVG_ELEMENT_HANDLER(SVGHandleGroup);
SVG_ELEMENT_HANDLER(SVGHandleDefs);
SVG_ELEMENT_HANDLER(SVGHandleUse);
SVG_ELEMENT_HANDLER(SVGHandleSymbol);
SVG_ELEMENT_HANDLER(SVGHandleNestedSVG);
SVG_ELEMENT_HANDLER(SVGHandleLink);
SVG_ELEMENT_HANDLER(SVGHandleSwitch);

// Paint servers and effects.
SVG_ELEMENT_HANDLER(SVGHandlePattern);
SVG_ELEMENT_HANDLER(SVGHandleGradient);
SVG_ELEMENT_HANDLER(SVGHandleFilter);
SVG_ELEMENT_HANDLER(SVGHandleClipPath);
SVG_ELEMENT_HANDLER(SVGHandleMask);
