#pragma once
// The fields clip paths and masks add to the JSON dump of an element.

class VyrJsonWriter;
class VyrPrtGraphicPrimitiveElt;

/// "clipPathUnits" (the text as written) and "externalResourcesRequired".
void VyrWriteClipPathFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// "maskUnits", "maskContentUnits" (the texts as written) and
/// "externalResourcesRequired".
void VyrWriteMaskFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
