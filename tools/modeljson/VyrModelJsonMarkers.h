#pragma once
// The fields a marker's content adds to the JSON dump of an element.

class VyrJsonWriter;
class VyrPrtGraphicPrimitiveElt;

/// "orientAuto", "orientAngle" (degrees) and "strokeWidthUnits".
void VyrWriteMarkerFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
