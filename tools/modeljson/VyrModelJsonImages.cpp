/*
 * Adds a bitmap image's placement and a summary of its pixels to the JSON object the caller has
 * open, with a digest standing in for the pixel bytes.
 */
#include "VyrModelJsonImages.h"

#include <cstdint>
#include <cstdio>

#include "VyrModelJson.h"
#include "model/VyrPrtBitmapImage.h"

// Each byte is xored in before the multiplication, whose unsigned overflow wraps modulo 2^64 as
// the hash needs. With a count of zero the pointer is not read and the starting value is printed.
// Leading zeros are kept, so the text has 16 digits, and the buffer's 17th place is for the
// terminator.
std::string VyrPixelDigest(const unsigned char* ipBytes, std::size_t iCount) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < iCount; ++i) hash = (hash ^ ipBytes[i]) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The dump calls it for elements of the class only.
void VyrWriteBitmapImageFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& image = static_cast<const VyrPrtBitmapImageElt&>(iElt);
  ioWriter.Key("orientation"), ioWriter.Integer(image.GetOrientation());
  ioWriter.Key("origin"), ioWriter.Point(image.GetOrigin());
  ioWriter.Key("size"), ioWriter.BeginArray(), ioWriter.Number(image.GetWidth()), ioWriter.Number(image.GetHeight()),
      ioWriter.EndArray();
  // Only a cropped image says which part of its picture it draws.
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (image.GetSourceRect(x, y, width, height)) {
    ioWriter.Key("sourceRect"), ioWriter.BeginArray(), ioWriter.Number(x), ioWriter.Number(y);
    ioWriter.Number(width), ioWriter.Number(height), ioWriter.EndArray();
  }
  ioWriter.Key("pixelImage");
  const VyrPixelImage* pPixels = image.GetPixelImage();
  // The key is already written, so null has to follow before leaving.
  if (!pPixels) return ioWriter.Null();
  ioWriter.BeginObject();
  ioWriter.Key("width"), ioWriter.Integer(pPixels->GetWidth());
  ioWriter.Key("height"), ioWriter.Integer(pPixels->GetHeight());
  ioWriter.Key("format"), ioWriter.Integer(pPixels->GetFormat());
  ioWriter.Key("digest"), ioWriter.String(VyrPixelDigest(pPixels->GetPixels(), pPixels->GetByteCount()));
  ioWriter.EndObject();
}
