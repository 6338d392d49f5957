#pragma once
// The fields clip paths, masks and filters add to the JSON dump of an
// element.

class VyrJsonWriter;
class VyrPrtGraphicPrimitiveElt;

/// "clipPathUnits" (the text as written) and "externalResourcesRequired".
void VyrWriteClipPathFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// "maskUnits", "maskContentUnits" (the texts as written) and
/// "externalResourcesRequired".
void VyrWriteMaskFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// A filter's "filterUnits", "primitiveUnits", "region" ({"x", "y",
/// "width", "height", each {"value", "relative"}}) and "filterRes" ([x, y],
/// or null when not given).
void VyrWriteFilterFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// A primitive's "subregion" ({"origin", "width", "height"}), "in",
/// "result" and the fields of its kind.
void VyrWriteFilterPrimitiveFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
