#pragma once
// Marker definitions and their lookup. The properties step and the
// placement that shapes call are declared in styling/SVGMarkerProperties.h.

#include <string_view>

#include "core/VyrObject.h"

struct SVGParserContext;
class VyrPrtMarkerElt;

/// Finds the marker content defined under iId before this point of the
/// document, completed with the paint in force (as a paint server is).
/// Answers 1 and sets oMarker when a marker was found; -1 for an empty
/// identifier, no definitions or no marker of that identifier, leaving
/// oMarker as it was.
int SVGResolveMarker(SVGParserContext& ioContext, std::string_view iId, VyrSmartPtr<VyrPrtMarkerElt>& oMarker);
