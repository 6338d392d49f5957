#pragma once
// Steps shared by the container handlers: their attribute steps in one of
// two orders, the placement of a nested viewport, and the vertical flip pair.

#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;
class VyrPrtTransformAttributes;

/// The two orders in which containers apply their own attributes.
enum class SVGContainerOrder {
  /// references ("filter" when asked), presentation attributes, identifier,
  /// style: groups and uses
  ReferencesFirst,
  /// presentation attributes, "mask" and "clip-path", identifier, style:
  /// the root, nested svg, defs and symbols
  PresentationFirst,
};

/// Applies a container's own reference, presentation, identifier and style
/// attributes to its model element.
void SVGApplyContainerAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                 VyrPrtGraphicPrimitiveElt* iopGPElt, SVGContainerOrder iOrder, bool iWithFilter);

/// Appends the flip pair (a translation by the viewport height, then a y
/// mirror) when the y axis is turned.
void SVGAppendFlip(const SVGParserContext& iContext, VyrPrtTransformAttributes& ioTransform);

/// A viewport's x, y, width and height as "x", "y", "width" and "height"
/// give them (y already turned when the axis is turned).
struct SVGViewportPlacement {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};
SVGViewportPlacement SVGReadViewportPlacement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);

/// The width and height of the element's content box; (0, 0) when it has
/// no geometry.
void SVGContentBoxSize(const VyrPrtGraphicPrimitiveElt* ipGPElt, double& oWidth, double& oHeight);

/// Places content of box (boxWidth, boxHeight) at the viewport: appends to
/// the element's transform the translation and the scale that fit it,
/// between flip pairs when the axis is turned. Nothing is appended when
/// the viewport is at the origin and has no size.
void SVGAppendViewportPlacement(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                                SVGViewportPlacement iPlacement, double iBoxWidth, double iBoxHeight);

/// The values of a non-empty "viewBox", starting from (0, 0, viewport width,
/// viewport height) for the ones it does not give; false (outputs untouched)
/// when the attribute is absent or empty.
bool SVGReadViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX, double& oY,
                    double& oWidth, double& oHeight);

/// The values of a non-empty "viewBox" that differs from its start values
/// (0, 0, viewport width, viewport height); false otherwise.
bool SVGReadChangedViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX,
                           double& oY, double& oWidth, double& oHeight);
