#pragma once
// The fields paint servers add to the JSON dump of an element.

class VyrJsonWriter;
class VyrPrtGraphicPrimitiveElt;

/// A pattern's tile "origin" and "size".
void VyrWritePatternFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
