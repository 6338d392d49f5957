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

/// One marker property by name, from an attribute or a "style" declaration.
/// False (nothing changed) for a name that is not a marker property.
bool SVGApplyMarkerProperty(SVGParserContext& ioContext, std::string_view iName, std::string_view iValue);

/// Places the start, mid and end markers the context refers to at the
/// vertices of a line, polyline, polygon or path, each in a group of its
/// own attached to iopParentElt after the shape (nothing when it is null).
/// Answers 0, or -1 after a reported check when a group cannot be made;
/// what was placed before stays.
int SVGPlaceShapeMarkers(SVGParserContext& ioContext, const VyrPrtBaseShapeElt& iShapeElt,
                         VyrPrtGraphicPrimitiveElt* iopParentElt);
