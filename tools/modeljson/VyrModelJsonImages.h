#pragma once
// The fields bitmap images add to the JSON dump of an element.

#include <cstddef>
#include <string>

class VyrJsonWriter;
class VyrPrtGraphicPrimitiveElt;

/// "orientation", "origin", "size" ([width, height]) and "pixelImage":
/// null, or its "width", "height", "format" and "digest" (VyrPixelDigest
/// of its bytes).
void VyrWriteBitmapImageFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt);
/// 64-bit FNV-1a of the bytes as 16 hexadecimal digits: enough to tell
/// two images apart in a dump without writing their pixels.
std::string VyrPixelDigest(const unsigned char* ipBytes, std::size_t iCount);
