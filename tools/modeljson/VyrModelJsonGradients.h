#pragma once
// Gradients in the JSON dump: the print gradient of a stroke or fill bundle
// and the fields the gradient element classes add.

class VyrJsonWriter;
class VyrPrtGradientRecord;
class VyrPrtGraphicPrimitiveElt;

/// The bundle's gradient: {} when it holds none, else its kind, points,
/// radius (radial only), spread, matrix and stops.
void VyrWriteGradientRecordJson(VyrJsonWriter& ioWriter, const VyrPrtGradientRecord& iRecord);

/// "spread" and "stops" of a linear or radial gradient element.
void VyrWriteBaseGradientFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// "startPoint" and "endPoint".
void VyrWriteLinearGradientFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// "centerPoint", "focalPoint" and "radius".
void VyrWriteRadialGradientFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// "offset" and "color" of a stop element.
void VyrWriteGradientStopFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
