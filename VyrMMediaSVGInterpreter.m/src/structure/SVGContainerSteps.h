#pragma once
// Steps shared by the container handlers: their attribute steps in one of
// two orders, the placement of a nested viewport and of its viewBox, and the
// vertical flip pair.

#include "core/VyrObject.h"
#include "dom/VyrIDOM.h"
#include "structure/SVGViewBox.h"

#include "core/VyrObject.h"

struct SVGParserContext;
class VyrPrtDefsElt;
class VyrPrtGraphicPrimitiveElt;
class VyrPrtGroupElt;
class VyrPrtTransformAttributes;

/// A new definition: a container recorded with the paint in force, appended
/// to the context's list and counted in ioDefinitionCount (may be null),
/// holding one new element of class iMeta (a symbol, a marker's content).
/// Answers that element; null after a reported check or past the budget.
VyrSmartPtr<VyrPrtGraphicPrimitiveElt> SVGMakeDefinition(SVGParserContext& ioContext, int* ioDefinitionCount,
                                                         const VyrMetaObject& iMeta);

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

/// Places content at the viewport's x and y, fitted by iFit: appends to
/// the element's transform the translation (x, y plus the fit's offset) and
/// the fit's scale, between flip pairs when the axis is turned. Nothing is
/// appended when there is neither a translation nor a scale.
void SVGAppendViewportPlacement(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                                SVGViewportPlacement iPlacement, const SVGViewBoxFit& iFit);

/// Maps a viewBox onto the viewport as iAspect says: the fitted placement,
/// then the shift of the viewBox origin to the viewport origin. A viewport
/// side of 0 or less is the whole side of the enclosing viewport.
void SVGAppendViewBoxPlacement(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                               SVGViewportPlacement iPlacement, const SVGBox& iViewBox,
                               const SVGAspectRatio& iAspect);

/// Places content at the viewport and maps onto it the "viewBox" of
/// ispViewBoxElement (the element itself for a nested svg, the symbol for a
/// use of one), fitted as its "preserveAspectRatio" says; without a viewBox
/// the content is only moved.
void SVGPlaceViewBoxOf(const SVGParserContext& iContext, const VyrIDOMElement_var& ispViewBoxElement,
                       VyrPrtGraphicPrimitiveElt* iopGPElt, SVGViewportPlacement iPlacement);

/// The values of a non-empty "viewBox", starting from (0, 0, viewport width,
/// viewport height) for the ones it does not give; false (outputs untouched)
/// when the attribute is absent or empty.
bool SVGReadViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX, double& oY,
                    double& oWidth, double& oHeight);

/// The values of a non-empty "viewBox" that differs from its start values
/// (0, 0, viewport width, viewport height); false otherwise.
bool SVGReadChangedViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX,
                           double& oY, double& oWidth, double& oHeight);

/// The group the dispatch made for a container element, or null after a
/// reported check when the DOM element (ipElementCheck names it, such as
/// "ispGroupElement") or the group ("iopGroupElt") is missing.
VyrPrtGroupElt* SVGCheckedGroup(const VyrIDOMElement_var& ispXMLElement, const char* ipElementCheck,
                                VyrPrtGraphicPrimitiveElt* iopGroupElt);
/// A new definition container, appended to the context's definition list
/// and counted in ioDefinitionCount (when given); null after a failed check
/// or past the element budget.
VyrSmartPtr<VyrPrtDefsElt> SVGMakeDefinitionContainer(SVGParserContext& ioContext, int* ioDefinitionCount);
/// Records the draw style, stroke and fill in force on the container.
void SVGRecordPaint(const SVGParserContext& iContext, VyrPrtDefsElt* iopDefsElt);
