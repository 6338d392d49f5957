#include "VyrModelJsonEffects.h"

#include "VyrModelJson.h"
#include "model/VyrPrtEffects.h"

// The dump calls these for elements of the class only.
void VyrWriteClipPathFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& clipPath = static_cast<const VyrPrtClipPathElt&>(iElt);
  ioWriter.Key("clipPathUnits"), ioWriter.String(clipPath.GetClipPathUnits());
  ioWriter.Key("externalResourcesRequired"), ioWriter.Integer(clipPath.GetExternalResourcesRequired());
}

void VyrWriteMaskFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& mask = static_cast<const VyrPrtMaskElt&>(iElt);
  ioWriter.Key("maskUnits"), ioWriter.String(mask.GetMaskUnits());
  ioWriter.Key("maskContentUnits"), ioWriter.String(mask.GetMaskContentUnits());
  ioWriter.Key("externalResourcesRequired"), ioWriter.Integer(mask.GetExternalResourcesRequired());
}
