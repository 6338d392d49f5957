#include "VyrModelJsonMarkers.h"

#include "VyrModelJson.h"
#include "model/VyrPrtMarker.h"

// The dump calls this for elements of the class only.
void VyrWriteMarkerFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& marker = static_cast<const VyrPrtMarkerElt&>(iElt);
  ioWriter.Key("orientAuto"), ioWriter.Bool(marker.GetOrientAuto());
  ioWriter.Key("orientAngle"), ioWriter.Number(marker.GetOrientAngle());
  ioWriter.Key("strokeWidthUnits"), ioWriter.Bool(marker.GetStrokeWidthUnits());
}
