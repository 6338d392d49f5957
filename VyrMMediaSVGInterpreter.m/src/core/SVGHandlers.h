#pragma once
// The element handlers the dispatch chain calls, one per tag. A handler
// that is still null is not built yet: the dispatch treats its tag as not
// its kind and creates nothing for it.

#include "core/SVGDispatch.h"

// Geometry.
int SVGHandlePath(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                  VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleRect(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                  VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleCircle(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                    VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleEllipse(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                     VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleLine(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                  VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
constexpr SVGElementHandler SVGHandlePolyline = nullptr;
constexpr SVGElementHandler SVGHandlePolygon = nullptr;
constexpr SVGElementHandler SVGHandleMarker = nullptr;

// Text and images.
constexpr SVGElementHandler SVGHandleText = nullptr;
constexpr SVGElementHandler SVGHandleImage = nullptr;

// Document structure.
int SVGHandleGroup(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                   VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleDefs(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                  VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleUse(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                 VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleSymbol(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                    VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
int SVGHandleNestedSVG(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                       VyrPrtGraphicPrimitiveElt* iopParentElt, int* ioDefinitionCount);
constexpr SVGElementHandler SVGHandleLink = nullptr;
constexpr SVGElementHandler SVGHandleSwitch = nullptr;

// Paint servers and effects.
constexpr SVGElementHandler SVGHandlePattern = nullptr;
constexpr SVGElementHandler SVGHandleGradient = nullptr;
constexpr SVGElementHandler SVGHandleFilter = nullptr;
constexpr SVGElementHandler SVGHandleClipPath = nullptr;
constexpr SVGElementHandler SVGHandleMask = nullptr;
