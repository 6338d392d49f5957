// Markers: the "marker" element becomes a definition holding its content
// (a VyrPrtMarkerElt); shapes that refer to it get one group per vertex,
// each holding that content, moved to the vertex and, as the marker asks,
// turned with the outline and scaled by the stroke width.

#include "markers/SVGMarkers.h"

#include <algorithm>
#include <cmath>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "interpreter/SVGStatistics.h"
#include "markers/SVGMarkerVertices.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "structure/SVGContainerSteps.h"
#include "structure/SVGReferenceBudget.h"
#include "structure/SVGViewBox.h"
#include "styling/SVGGivenAttribute.h"
#include "styling/SVGMarkerProperties.h"
#include "styling/SVGPaint.h"
#include "styling/SVGStyle.h"

namespace {

// The draw-style bit of a stated fill.
constexpr int kFillStated = 16;

// Which of the context's three references a property sets.
struct MarkerProperty {
  VyrDOMName name;
  unsigned governed;
};

// "marker" first, so that the three single properties written beside it win.
constexpr MarkerProperty kMarkerProperties[] = {
    {"marker", SVGAllMarkerReferences},
    {"marker-start", SVGMarkerStartReference},
    {"marker-mid", SVGMarkerMidReference},
    {"marker-end", SVGMarkerEndReference},
};

// What places the content at a vertex, read from the marker element.
struct MarkerLayout {
  double refX = 0.0;
  double refY = 0.0;  // in the document's y-down space
  double width = 3.0;
  double height = 3.0;
  bool hasViewBox = false;
  SVGBox viewBox;
  SVGAspectRatio aspect;
  bool clipped = true;  // "overflow" hidden (the default) or scroll
  bool disabled = false;  // the marker draws nothing

  SVGViewBoxFit Fit() const { return hasViewBox ? SVGFitViewBox(viewBox, width, height, aspect) : SVGViewBoxFit{}; }
};

MarkerLayout ReadLayout(const SVGParserContext& iContext, const VyrIDOMElement_var& ispMarkerElement) {
  MarkerLayout layout;
  SVGReadHorizontalLength(iContext, ispMarkerElement, "refX", layout.refX);
  SVGReadVerticalCoordinate(iContext, ispMarkerElement, "refY", layout.refY);
  // The reader turns the value with the axis; the layout is worked out unturned.
  if (iContext.clockwiseRef) layout.refY = iContext.viewportHeight - layout.refY;
  SVGReadDirectionalLengthAttribute(iContext, ispMarkerElement, "markerWidth", 0, layout.width);
  SVGReadDirectionalLengthAttribute(iContext, ispMarkerElement, "markerHeight", 1, layout.height);
  SVGBox& box = layout.viewBox;
  layout.hasViewBox = SVGReadViewBox(iContext, ispMarkerElement, box.x, box.y, box.width, box.height);
  layout.aspect = SVGReadAspectRatio(ispMarkerElement);
  // The "style" form of "overflow" counts as the attribute does.
  std::string_view overflow;
  if (SVGFindStyleDeclaration(ispMarkerElement, "overflow", overflow) ||
      ispMarkerElement->getAttributeView("overflow", overflow) >= 0)
    layout.clipped =
        VyrUnicodeString::Compare(overflow, "visible") <= 0 && VyrUnicodeString::Compare(overflow, "auto") <= 0;
  // A viewBox or a viewport without area disables the marker.
  layout.disabled = (layout.hasViewBox && !(box.width > 0.0 && box.height > 0.0)) || !(layout.width > 0.0) ||
                    !(layout.height > 0.0);
  return layout;
}

// An angle with its unit ("deg", the default, "grad" or "rad") in
// degrees; false for any other text.
bool ReadAngle(std::string_view iText, double& oDegrees) {
  struct AngleUnit {
    std::string_view name;
    double degrees;
  };
  static constexpr AngleUnit kUnits[] = {{"", 1.0}, {"deg", 1.0}, {"grad", 0.9}, {"rad", 57.29577951308232}};
  const char* cursor = iText.data();
  const char* end = cursor + iText.size();
  MMParsingTools::SkipSVGSpaces(cursor, end);
  double value = 0.0;
  if (!MMParsingTools::ParseNumber(cursor, end, value)) return false;
  std::string_view unit(cursor, static_cast<std::size_t>(end - cursor));
  unit = unit.substr(0, unit.find_last_not_of(" \t\r\n") + 1);
  for (const AngleUnit& row : kUnits)
    if (VyrUnicodeString::Compare(unit, row.name) > 0) {
      oDegrees = value * row.degrees;
      return std::isfinite(oDegrees);
    }
  return false;
}

// "orient" ("auto" or an angle) and "markerUnits".
void ReadPlacementRules(const VyrIDOMElement_var& ispMarkerElement, VyrPrtMarkerElt& ioMarkerElt) {
  std::string_view value;
  if (ispMarkerElement->getAttributeView("orient", value) >= 0 && !value.empty()) {
    double degrees = 0.0;
    if (VyrUnicodeString::Compare(value, "auto") > 0) ioMarkerElt.SetOrientAuto(true);
    else if (ReadAngle(value, degrees)) ioMarkerElt.SetOrientAngle(degrees);
  }
  if (ispMarkerElement->getAttributeView("markerUnits", value) >= 0)
    ioMarkerElt.SetStrokeWidthUnits(VyrUnicodeString::Compare(value, "userSpaceOnUse") <= 0);
}

bool Differs(double iValue, double iFrom) { return std::fabs(iValue - iFrom) > 0.01; }

// The content's transform: the viewBox fitted into markerWidth by
// markerHeight, with the reference point at the origin, so that a group
// that moves the origin to a vertex puts the reference point there. The
// fit's offsets move the reference point as much as the content and so
// drop out. A scale within 1% of 1 is not applied.
void ApplyContentTransform(const SVGParserContext& iContext, const MarkerLayout& iLayout,
                           VyrPrtMarkerElt& ioMarkerElt) {
  const SVGViewBoxFit fit = iLayout.Fit();
  const bool scaledX = Differs(fit.scaleX, 1.0), scaledY = Differs(fit.scaleY, 1.0);
  const bool shifted = iLayout.refX != 0.0 || iLayout.refY != 0.0;
  if (!scaledX && !scaledY && !shifted) return;
  VyrPrtTransformAttributes transform = ioMarkerElt.GetTransformAttributes();
  SVGAppendFlip(iContext, transform);
  if (scaledX) transform.AddScaleX(fit.scaleX);
  if (scaledY) transform.AddScaleY(fit.scaleY);
  // 0 - v rather than -v, so that a reference coordinate of 0 stays +0.
  if (shifted) transform.AddTranslation(VyrMathVector2D(0.0 - iLayout.refX, 0.0 - iLayout.refY));
  SVGAppendFlip(iContext, transform);
  ioMarkerElt.SetTransformAttributes(transform);
}

// Content outside the marker's viewport (markerWidth by markerHeight) is
// clipped away unless "overflow" says otherwise: a clip path on the content
// holding that viewport as a rectangle in the content's own units.
void ClipToViewport(SVGParserContext& ioContext, const MarkerLayout& iLayout, VyrPrtMarkerElt& ioMarkerElt) {
  if (!iLayout.clipped) return;
  const SVGViewBoxFit fit = iLayout.Fit();
  const double originX = iLayout.hasViewBox ? iLayout.viewBox.x : 0.0;
  const double originY = iLayout.hasViewBox ? iLayout.viewBox.y : 0.0;
  // The viewport corners (0, 0) and (width, height) taken back through the fit.
  double left = originX - fit.offsetX / fit.scaleX, top = originY - fit.offsetY / fit.scaleY;
  double right = originX + (std::max(iLayout.width, 0.0) - fit.offsetX) / fit.scaleX;
  double bottom = originY + (std::max(iLayout.height, 0.0) - fit.offsetY) / fit.scaleY;
  if (!std::isfinite(left + top + right + bottom)) return;
  if (ioContext.clockwiseRef) {
    top = ioContext.viewportHeight - top;
    bottom = ioContext.viewportHeight - bottom;
  }
  if (!SVGChargeElement(ioContext) || !SVGChargeElement(ioContext)) return;
  VyrSmartPtr<VyrPrtClipPathElt> clip = VyrPrtEltFactory::Get().Create<VyrPrtClipPathElt>();
  VyrSmartPtr<VyrPrtRectangleElt> viewport = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  if (!VYR_CHECK(clip) || !VYR_CHECK(viewport)) return;
  viewport->SetPoints(VyrMathPoint2D(left, top), VyrMathPoint2D(right, bottom));
  viewport->SetDrawStyle(kFillStated);
  clip->AddChild(viewport.Get());
  ioMarkerElt.SetClipPath(clip.Get());
}

// The viewBox origin and size, for hosts that clip to it; the origin is
// raised to the top of the viewport when the y axis is turned.
void RecordViewBox(const SVGParserContext& iContext, const MarkerLayout& iLayout, VyrPrtMarkerElt& ioMarkerElt) {
  if (!iLayout.hasViewBox) return;
  const SVGBox& box = iLayout.viewBox;
  const double y = iContext.clockwiseRef ? iContext.viewportHeight - box.y - box.height : box.y;
  ioMarkerElt.SetOrigin(VyrMathPoint2D(box.x, y));
  ioMarkerElt.SetSize(VyrMathVector2D(box.width, box.height));
}

// The marker element's own presentation attributes reach its content, but
// "display" does not apply to a marker: a hidden marker, or one defined
// below a hidden group, is still drawn where it is used.
void ApplyMarkerAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispMarkerElement,
                           VyrPrtMarkerElt& ioMarkerElt) {
  ioContext.displayNone = false;
  const int drawStyle = ioContext.drawStyle;
  SVGApplyContainerAttributes(ioContext, ispMarkerElement, &ioMarkerElt, SVGContainerOrder::PresentationFirst, false);
  if (!ioContext.displayNone) return;
  ioContext.displayNone = false;
  ioContext.drawStyle = drawStyle;
  ioMarkerElt.SetVisibility(1);
}

// What the marker's content may hold: everything but nested markers.
constexpr unsigned kMarkerContentSteps = SVGAllSteps & ~SVGStepMarker;

enum class CopyResult { Placed, Stopped, Failed };

// How the copies of one shape are placed: its transform, which the copies
// share since they stand beside the shape and not inside it, and the
// stroke width they may be scaled by.
struct ShapePlacement {
  const VyrPrtTransformAttributes& shapeTransform;
  double strokeScale;
  VyrPrtGraphicPrimitiveElt* pParentElt;
};

// One copy of the content in a group of its own after the shape: moved to
// the vertex, turned as the marker says and scaled, worked out in the
// document's y-down space. Each copy is charged to the budgets as a
// reference is, so a marker on a huge outline stops with the budget.
CopyResult PlaceCopy(SVGParserContext& ioContext, VyrPrtMarkerElt& ioContentElt, const SVGMarkerVertex& iVertex,
                     const ShapePlacement& iShape) {
  if (!SVGChargeElement(ioContext) || !SVGChargeReference(ioContext, ioContentElt)) return CopyResult::Stopped;
  VyrSmartPtr<VyrPrtGroupElt> group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  VyrPrtGroupElt* pGroupElt = group.Get();
  if (!pGroupElt) {
    VYR_REPORT("pGroupElt");
    return CopyResult::Failed;
  }
  if (AddChildElement(iShape.pParentElt, pGroupElt) < 0) return CopyResult::Stopped;
  pGroupElt->AddChild(&ioContentElt);
  const double angle =
      ioContentElt.GetOrientAuto() ? iVertex.angle : ioContentElt.GetOrientAngle() * std::acos(-1.0) / 180.0;
  const double scale = ioContentElt.GetStrokeWidthUnits() ? iShape.strokeScale : 1.0;
  VyrPrtTransformAttributes transform = iShape.shapeTransform;
  SVGAppendFlip(ioContext, transform);
  transform.AddTranslation(VyrMathVector2D(iVertex.point.x, iVertex.point.y));
  if (angle != 0.0) transform.AddRotation(static_cast<float>(angle));
  if (scale != 1.0) {
    transform.AddScaleX(scale);
    transform.AddScaleY(scale);
  }
  SVGAppendFlip(ioContext, transform);
  pGroupElt->SetTransformAttributes(transform);
  return CopyResult::Placed;
}

// The stroke width markers in stroke-width units are scaled by; an unset
// width is the default of 1.
double StrokeScale(const SVGParserContext& iContext) {
  const double width = iContext.currentStroke.GetStrokeWidth();
  return width > 0.0 && std::isfinite(width) ? width : 1.0;
}

}  // namespace

void SVGApplyMarkerProperties(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  if (!ispXMLElement) {
    VYR_REPORT("ispXMLElement");
    return;
  }
  // Most elements have none of the four: an absent one is answered by the
  // DOM and goes no further.
  SVGForEachGivenAttribute<kMarkerProperties>(
      ispXMLElement, [&](const MarkerProperty& iProperty, std::string_view iValue) {
        SVGApplyMarkerValue(ioContext, iProperty.governed, iValue);
      });
}

void SVGApplyMarkerValue(SVGParserContext& ioContext, unsigned iGoverned, std::string_view iValue) {
  if (iValue.empty() || VyrUnicodeString::Compare(iValue, "inherit") > 0) return;
  const VyrUnicodeString id =
      VyrUnicodeString::Compare(iValue, "none") > 0 ? VyrUnicodeString() : SVGStripUrl(iValue);
  if (iGoverned & SVGMarkerStartReference) ioContext.currentMarkerStart = id;
  if (iGoverned & SVGMarkerMidReference) ioContext.currentMarkerMid = id;
  if (iGoverned & SVGMarkerEndReference) ioContext.currentMarkerEnd = id;
}

int SVGHandleMarker(SVGParserContext& ioContext, const VyrIDOMElement_var& ispMarkerElement,
                    VyrPrtGraphicPrimitiveElt*, VyrPrtGraphicPrimitiveElt*, int* ioDefinitionCount) {
  if (!ispMarkerElement) {
    VYR_REPORT("ispMarkerElement");
    return -1;
  }
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> marker =
      SVGMakeDefinition(ioContext, ioDefinitionCount, VyrPrtMarkerElt::MetaObject());
  auto* paGPSymbolElt = VyrDynamicCast<VyrPrtMarkerElt>(marker.Get());
  if (!paGPSymbolElt) return -1;
  {
    // The content is read from the unset values, the fill stated: a shape
    // that uses the marker completes what the content leaves unset.
    SVGStyleSnapshot snapshot(ioContext);
    ioContext.ResetToUnsetDefaults();
    ioContext.drawStyle = kFillStated;
    ApplyMarkerAttributes(ioContext, ispMarkerElement, *paGPSymbolElt);
    const MarkerLayout layout = ReadLayout(ioContext, ispMarkerElement);
    ReadPlacementRules(ispMarkerElement, *paGPSymbolElt);
    if (!layout.disabled)
      SVGParseChildren(ioContext, ispMarkerElement, paGPSymbolElt, ioDefinitionCount, kMarkerContentSteps, true);
    ApplyContentTransform(ioContext, layout, *paGPSymbolElt);
    ClipToViewport(ioContext, layout, *paGPSymbolElt);
    RecordViewBox(ioContext, layout, *paGPSymbolElt);
  }
  SVGCount(ioContext.statistics, SVGStatMarkers);
  return 0;
}

int SVGResolveMarker(SVGParserContext& ioContext, std::string_view iId, VyrSmartPtr<VyrPrtMarkerElt>& oMarker) {
  if (iId.empty()) return -1;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> found;
  SVGFindPaintServer(ioContext, iId, found);
  // Only a marker is placed: any other element of that identifier is not one.
  auto* pMarker = VyrDynamicCast<VyrPrtMarkerElt>(found.Get());
  if (!pMarker) return -1;
  oMarker = VyrSmartPtr<VyrPrtMarkerElt>(pMarker);
  return 1;
}

int SVGPlaceShapeMarkers(SVGParserContext& ioContext, const VyrPrtBaseShapeElt& iShapeElt,
                         VyrPrtGraphicPrimitiveElt* iopParentElt) {
  // A shape that is not displayed shows no markers either, and clip path
  // content gives only its outline.
  if (!iopParentElt || ioContext.displayNone || ioContext.insideClipPath) return 0;
  if (ioContext.currentMarkerStart.IsEmpty() && ioContext.currentMarkerMid.IsEmpty() &&
      ioContext.currentMarkerEnd.IsEmpty())
    return 0;
  VyrSmartPtr<VyrPrtMarkerElt> start, mid, end;
  SVGResolveMarker(ioContext, ioContext.currentMarkerStart.View(), start);
  SVGResolveMarker(ioContext, ioContext.currentMarkerMid.View(), mid);
  SVGResolveMarker(ioContext, ioContext.currentMarkerEnd.View(), end);
  if (!start && !mid && !end) return 0;
  const ShapePlacement shape{iShapeElt.GetTransformAttributes(), StrokeScale(ioContext), iopParentElt};
  // Start, then every vertex between the first and the last, then end; a
  // single vertex gets the start and the end marker.
  CopyResult result = CopyResult::Placed;
  auto place = [&](VyrPrtMarkerElt* ipContentElt, const SVGMarkerVertex& iVertex) {
    if (ipContentElt && result == CopyResult::Placed) result = PlaceCopy(ioContext, *ipContentElt, iVertex, shape);
  };
  SVGForEachMarkerVertex(iShapeElt, ioContext.clockwiseRef, ioContext.viewportHeight,
                         [&](const SVGMarkerVertex& iVertex, SVGMarkerVertexPlace iPlace) {
                           if (iPlace.first) place(start.Get(), iVertex);
                           if (!iPlace.first && !iPlace.last) place(mid.Get(), iVertex);
                           if (iPlace.last) place(end.Get(), iVertex);
                           return result == CopyResult::Placed;
                         });
  return result == CopyResult::Failed ? -1 : 0;
}
