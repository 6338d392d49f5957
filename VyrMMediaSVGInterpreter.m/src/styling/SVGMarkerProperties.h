#pragma once
// Marker steps that shapes call at fixed places of their sequence: the
// marker properties while the attributes are read, the placement once the
// geometry is known. They are built in markers/.

#include <string_view>

#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;
class VyrPrtBaseShapeElt;

/// "marker", "marker-start", "marker-mid" and "marker-end" into the
/// context's inherited marker references: "none" empties the references a
/// property governs, "inherit" and an empty value keep them, anything else
/// is a url reference. "marker" governs all three and is read first.
void SVGApplyMarkerProperties(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);

/// The context's marker references, as bits of the set a property governs.
enum SVGMarkerReference : unsigned {
  SVGMarkerStartReference = 1u << 0,
  SVGMarkerMidReference = 1u << 1,
  SVGMarkerEndReference = 1u << 2,
  SVGAllMarkerReferences = 7u,
};

/// One marker property's value (an attribute's or a "style" declaration's)
/// into the references of iGoverned, by the rules above.
void SVGApplyMarkerValue(SVGParserContext& ioContext, unsigned iGoverned, std::string_view iValue);

/// Places the start, mid and end markers the context refers to at the
/// vertices of a line, polyline, polygon or path, each in a group of its
/// own attached to iopParentElt after the shape (nothing when it is null).
/// Answers 0, or -1 after a reported check when a group cannot be made;
/// what was placed before stays.
int SVGPlaceShapeMarkers(SVGParserContext& ioContext, const VyrPrtBaseShapeElt& iShapeElt,
                         VyrPrtGraphicPrimitiveElt* iopParentElt);
