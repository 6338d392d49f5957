/*
 * Adds a pattern's tile origin, size and transform to the JSON object the caller has open, leaving
 * the transform's own layout to VyrWriteTransformJson.
 */
#include "VyrModelJsonPaintServers.h"

#include "VyrModelJson.h"
#include "model/VyrPrtPatterns.h"

// The dump calls this for patterns only.
void VyrWritePatternFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& pattern = static_cast<const VyrPrtPatternElt&>(iElt);
  ioWriter.Key("origin"), ioWriter.Point(pattern.GetOrigin());
  ioWriter.Key("size"), ioWriter.Vector(pattern.GetSize());
  ioWriter.Key("patternTransform"), VyrWriteTransformJson(ioWriter, pattern.GetPatternTransform());
}
