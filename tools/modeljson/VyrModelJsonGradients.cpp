/*
 * Writes gradients into the JSON dump in two shapes: a record's print gradient as a complete
 * object, and gradient elements as bare keys that go into an object the caller has already opened.
 * The element writers cast without a check, so the caller picks the writer that fits the element's
 * class. Stops of elements and of print gradients come out alike, as an offset and four colour
 * numbers. A key and its value are joined by a comma so that they stay one statement and cannot be
 * parted by an if.
 */
#include "VyrModelJsonGradients.h"

#include "VyrModelJson.h"
#include "model/VyrPrtAttributes.h"
#include "model/VyrPrtGradients.h"

namespace {

void WritePoint(VyrJsonWriter& ioW, const VyrPrintGradientPoint& iPoint) {
  ioW.BeginArray(), ioW.Number(iPoint.x), ioW.Number(iPoint.y), ioW.EndArray();
}

void WriteStopElement(VyrJsonWriter& ioW, const VyrPrtGradientStopElt& iStop) {
  double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0;
  iStop.GetColor(red, green, blue, alpha);
  ioW.Key("offset"), ioW.Number(iStop.GetOffset());
  ioW.Key("color"), ioW.BeginArray(), ioW.Number(red), ioW.Number(green), ioW.Number(blue), ioW.Number(alpha),
      ioW.EndArray();
}

}  // namespace

// The dump calls the field writers for elements of the class only.

void VyrWriteGradientRecordJson(VyrJsonWriter& ioW, const VyrPrtGradientRecord& iRecord) {
  ioW.BeginObject();
  if (const VyrPrintGradient* pGradient = iRecord.Get()) {
    // A gradient that does not cast to the radial class is written as linear; the same pointer
    // later decides whether a radius follows.
    const auto* pRadial = VyrDynamicCast<VyrPrintGradientRadial>(pGradient);
    ioW.Key("kind"), ioW.String(pRadial ? "radial" : "linear");
    ioW.Key("points"), ioW.BeginArray(), WritePoint(ioW, pGradient->first), WritePoint(ioW, pGradient->second),
        ioW.EndArray();
    if (pRadial) ioW.Key("radius"), ioW.Number(pRadial->radius);
    ioW.Key("spread"), ioW.Integer(pGradient->spread);
    ioW.Key("matrix"), ioW.BeginArray();
    // Coefficients are counted from 1 and written row by row as six numbers: (1,1), (1,2), (1,3),
    // (2,1), (2,2), (2,3).
    for (int row = 1; row <= 2; ++row)
      for (int column = 1; column <= 3; ++column) ioW.Number(pGradient->matrix.GetCoef(row, column));
    ioW.EndArray();
    // Only a record no element's box was found for carries it.
    if (pGradient->boundingBoxUnits) ioW.Key("boundingBoxUnits"), ioW.Bool(true);
    ioW.Key("stops"), ioW.BeginArray();
    for (const VyrPrintGradientStop& stop : pGradient->stops) {
      ioW.BeginObject();
      ioW.Key("offset"), ioW.Number(stop.offset);
      ioW.Key("color"), ioW.BeginArray(), ioW.Number(stop.red), ioW.Number(stop.green), ioW.Number(stop.blue),
          ioW.Number(stop.opacity), ioW.EndArray();
      ioW.EndObject();
    }
    ioW.EndArray();
  }
  ioW.EndObject();
}

void VyrWriteBaseGradientFields(VyrJsonWriter& ioW, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& gradient = static_cast<const VyrPrtBaseGradientElt&>(iElt);
  ioW.Key("spread"), ioW.Integer(gradient.GetSpreadMethod());
  ioW.Key("boundingBoxUnits"), ioW.Bool(gradient.GetBoundingBoxUnits());
  ioW.Key("stops"), ioW.BeginArray();
  for (const auto& stop : gradient.GetGradientStopArray()) {
    ioW.BeginObject();
    // An empty slot still gives {}, so an index in the output matches the index in the element's
    // stop array.
    if (stop) WriteStopElement(ioW, *stop);
    ioW.EndObject();
  }
  ioW.EndArray();
}

void VyrWriteLinearGradientFields(VyrJsonWriter& ioW, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& linear = static_cast<const VyrPrtLinearGradientElt&>(iElt);
  ioW.Key("startPoint"), ioW.Point(linear.GetStartPoint());
  ioW.Key("endPoint"), ioW.Point(linear.GetEndPoint());
}

void VyrWriteRadialGradientFields(VyrJsonWriter& ioW, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& radial = static_cast<const VyrPrtRadialGradientElt&>(iElt);
  ioW.Key("centerPoint"), ioW.Point(radial.GetCenterPoint());
  ioW.Key("focalPoint"), ioW.Point(radial.GetFocalPoint());
  ioW.Key("radius"), ioW.Number(radial.GetRadius());
}

void VyrWriteGradientStopFields(VyrJsonWriter& ioW, const VyrPrtGraphicPrimitiveElt& iElt) {
  WriteStopElement(ioW, static_cast<const VyrPrtGradientStopElt&>(iElt));
}
