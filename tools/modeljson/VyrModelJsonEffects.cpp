/*
 * Appends the members that clip paths, masks, filters and filter primitives add to a JSON object.
 * The caller opens and closes that object; the writers here only put keys and values into it. Each
 * receives the base element type and casts it down unchecked, so the caller has to choose the
 * writer by the element's class. A filter primitive gets its family's shared members first, then a
 * chain of class tests adds those of its kind. The comma operator runs left to right, which keeps
 * each key ahead of its value.
 */
#include "VyrModelJsonEffects.h"

#include "VyrModelJson.h"
#include "model/VyrPrtEffects.h"
#include "model/VyrPrtFilters.h"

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

namespace {

// Nests the number with its flag, so a reader can tell how to take it: 0.5 with flag 1 under "x"
// gives "x":{"value":0.5,"relative":1}. The flag is an unsigned char and goes out as an integer,
// not as true or false.
void RegionValue(VyrJsonWriter& ioWriter, std::string_view iName, double iValue, unsigned char iRelative) {
  ioWriter.Key(iName), ioWriter.BeginObject();
  ioWriter.Key("value"), ioWriter.Number(iValue);
  ioWriter.Key("relative"), ioWriter.Integer(iRelative);
  ioWriter.EndObject();
}

void NumberPair(VyrJsonWriter& ioWriter, std::string_view iName, double iX, double iY) {
  ioWriter.Key(iName), ioWriter.BeginArray(), ioWriter.Number(iX), ioWriter.Number(iY), ioWriter.EndArray();
}

// Of the kinds handled below, just blur and offset write this member.
void ColourInterpolation(VyrJsonWriter& ioWriter, const VyrPrtFilterColorAttribute& iColour) {
  ioWriter.Key("colorInterpolationFilters"), ioWriter.String(iColour.GetColorInterpolationFilters());
}

// The fields of each primitive kind; the kind is told by its class.
void KindFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  // The first class that matches wins, so a class derived from another one in this chain has to be
  // tested ahead of its base. A primitive that matches none gets no further members.
  if (const auto* pMatrix = VyrDynamicCast<VyrPrtFilterColorMatrixElt>(&iElt)) {
    ioWriter.Key("type"), ioWriter.Integer(pMatrix->GetType());
    ioWriter.Key("values"), ioWriter.String(pMatrix->GetValues());
  } else if (const auto* pBlur = VyrDynamicCast<VyrPrtFilterGaussianBlurElt>(&iElt)) {
    NumberPair(ioWriter, "stdDeviation", pBlur->GetStdDeviationX(), pBlur->GetStdDeviationY());
    ColourInterpolation(ioWriter, pBlur->ColorAttribute());
  } else if (const auto* pOffset = VyrDynamicCast<VyrPrtFilterOffsetElt>(&iElt)) {
    ioWriter.Key("dx"), ioWriter.Number(pOffset->GetDx());
    ioWriter.Key("dy"), ioWriter.Number(pOffset->GetDy());
    ColourInterpolation(ioWriter, pOffset->ColorAttribute());
  } else if (const auto* pBlend = VyrDynamicCast<VyrPrtFilterBlendElt>(&iElt)) {
    ioWriter.Key("in2"), ioWriter.String(pBlend->GetIn2());
    ioWriter.Key("mode"), ioWriter.Integer(pBlend->GetMode());
  } else if (const auto* pImage = VyrDynamicCast<VyrPrtFilterImageElt>(&iElt)) {
    ioWriter.Key("href"), ioWriter.String(pImage->GetHref());
    // Tells only whether an image is attached; its pixels stay out of the dump.
    ioWriter.Key("image"), ioWriter.Bool(pImage->GetImg() != nullptr);
  } else if (const auto* pFlood = VyrDynamicCast<VyrPrtFilterFloodElt>(&iElt)) {
    // These are floats so that the single-precision Number is chosen: 0.1f comes out as 0.1 and
    // not with the extra digits its double value would show.
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    pFlood->EffectProperties().GetFloodColorFilters(red, green, blue);
    ioWriter.Key("floodOpacity"), ioWriter.Number(pFlood->EffectProperties().GetFloodOpacity());
    ioWriter.Key("floodColor"), ioWriter.BeginArray(), ioWriter.Number(red), ioWriter.Number(green),
        ioWriter.Number(blue), ioWriter.EndArray();
  } else if (const auto* pMorphology = VyrDynamicCast<VyrPrtFilterMorphologyElt>(&iElt)) {
    ioWriter.Key("erode"), ioWriter.Bool(pMorphology->GetErode());
    NumberPair(ioWriter, "radius", pMorphology->GetRadiusX(), pMorphology->GetRadiusY());
  }
}

}  // namespace

void VyrWriteFilterFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& filter = static_cast<const VyrPrtFilterContainerElt&>(iElt);
  ioWriter.Key("filterUnits"), ioWriter.Integer(filter.GetFilterUnits());
  ioWriter.Key("primitiveUnits"), ioWriter.Integer(filter.GetPrimitiveUnits());
  ioWriter.Key("region"), ioWriter.BeginObject();
  RegionValue(ioWriter, "x", filter.GetOrigin().x, filter.GetXIsRelative());
  RegionValue(ioWriter, "y", filter.GetOrigin().y, filter.GetYIsRelative());
  RegionValue(ioWriter, "width", filter.GetWidth(), filter.GetWidthIsRelative());
  RegionValue(ioWriter, "height", filter.GetHeight(), filter.GetHeightIsRelative());
  ioWriter.EndObject();
  // The key is already out, so both branches have to supply exactly one value.
  ioWriter.Key("filterRes");
  if (filter.HasFilterRes())
    ioWriter.BeginArray(), ioWriter.Integer(filter.GetFilterResX()), ioWriter.Integer(filter.GetFilterResY()),
        ioWriter.EndArray();
  else
    ioWriter.Null();
}

void VyrWriteFilterPrimitiveFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& primitive = static_cast<const VyrPrtFilterBaseElt&>(iElt);
  ioWriter.Key("subregion"), ioWriter.BeginObject();
  ioWriter.Key("origin"), ioWriter.Point(primitive.GetOrigin());
  ioWriter.Key("width"), ioWriter.Number(primitive.GetWidth());
  ioWriter.Key("height"), ioWriter.Number(primitive.GetHeight());
  ioWriter.EndObject();
  ioWriter.Key("in"), ioWriter.String(primitive.GetIn());
  ioWriter.Key("result"), ioWriter.String(primitive.GetResult());
  // Comes last, and gets the base reference because the class tests start from it.
  KindFields(ioWriter, iElt);
}
