#pragma once
// The fields text elements add to the JSON dump of an element.

class VyrJsonWriter;
class VyrPrtGraphicPrimitiveElt;

/// "text", "position", "positionMode", "shift", "shiftMode",
/// "positionUndefined", "inlineDisplay", "clippingBox" ([x, y, width,
/// height] or null) and "fontName" (the name of the font the text
/// attributes point at, or null). For text elements only.
void VyrWriteTextFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
