// The "defs", "symbol" and "use" handlers: definitions stay out of the
// drawn tree, in containers of the context's defsList, and a "use" adds a
// defined element to its group (through the "xlink:href" step).

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGHrefStep.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "images/SVGDocumentResources.h"
#include "images/SVGResourcePolicy.h"
#include "interpreter/SVGStatistics.h"
#include "structure/SVGContainerSteps.h"
#include "structure/SVGReferenceBudget.h"
#include "styling/SVGOpacity.h"
#include "styling/SVGPaint.h"

namespace {

// The bytes of a declared profile through the resource policy, each
// location read once for the whole document, its failure remembered too.
VyrPrtColorProfileManager::ProfileReader DocumentProfileReader(SVGParserContext& ioContext) {
  std::shared_ptr<SVGDocumentResources> resources = ioContext.budget->resources;
  return [resources, policy = ioContext.resourcePolicy,
          document = ioContext.currentPath](const std::string& iLocation) -> VyrPrtColorProfileManager::ProfileBytes {
    auto [entry, added] = resources->profiles.try_emplace(iLocation);
    if (!added) return entry->second;
    VyrReadOnlyFile file;
    switch (SVGOpenResource(policy, document, iLocation, file)) {
      case SVGResourceStatus::Opened: entry->second = VyrReadOpenProfile(file); break;
      case SVGResourceStatus::Refused: VYR_REPORT(kSVGResourcePolicyCheck); break;
      case SVGResourceStatus::Missing: VYR_REPORT("the colour profile file can be read"); break;
    }
    return entry->second;
  };
}

// Registers a "color-profile" child with the context's manager, within the
// document's count of declarations.
void ReadColourProfile(SVGParserContext& ioContext, const VyrIDOMElement_var& ispProfileElement) {
  SVGDocumentResources& resources = SVGResourcesOf(ioContext);
  if (!ioContext.colorProfileManager) {
    ioContext.colorProfileManager =
        VyrSmartPtr<VyrPrtColorProfileManager>::Adopt(new VyrPrtColorProfileManager());
    ioContext.colorProfileManager->SetProfileReader(DocumentProfileReader(ioContext));
  }
  VyrUnicodeString name;
  if (ispProfileElement->getAttribute("name", name) < 0 || name.IsEmpty()) return;
  VyrUnicodeString location;
  if (!(ispProfileElement->getAttribute("local", location) >= 0 && !location.IsEmpty()) &&
      !(ispProfileElement->getAttribute("xlink:href", location) >= 0 && !location.IsEmpty()))
    return;
  // Past the bound only the check of the first refused declaration is told.
  const std::uint64_t limit = ioContext.budget->limits.maxColorProfiles;
  if (resources.profileDeclarations >= limit) {
    if (resources.profileDeclarations++ == limit) VYR_REPORT("profileDeclarations < limits.maxColorProfiles");
    return;
  }
  ++resources.profileDeclarations;
  ioContext.colorProfileManager->AddColorProfile(name, location, ioContext.currentPath);
}

// Records a symbol's viewBox origin and size, the origin raised to the top
// of the viewport when the y axis is turned. The symbol's content is built
// in the turned space of the whole viewport already, so the symbol itself
// is not moved: a use places it (SVGPlaceViewBoxOf).
void ApplySymbolViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispSymbolElement,
                        VyrPrtSymbolElt* iopSymbolElt) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (!SVGReadChangedViewBox(iContext, ispSymbolElement, x, y, width, height)) return;
  if (iContext.clockwiseRef) y = iContext.viewportHeight - y - height;
  iopSymbolElt->SetOrigin(VyrMathPoint2D(x, y));
  iopSymbolElt->SetSize(VyrMathVector2D(width, height));
}

// A use's placement: a symbol's viewBox is mapped onto the viewport the
// use's x, y, width and height give; any other content is only moved by x
// and y, its width and height having no meaning.
void PlaceUseContent(const SVGParserContext& iContext, const SVGUseTarget& iTarget, SVGViewportPlacement iPlacement,
                     VyrPrtGroupElt* iopGroupElt) {
  if (iTarget.Is("symbol")) {
    SVGPlaceViewBoxOf(iContext, iTarget.element, iopGroupElt, iPlacement);
    return;
  }
  SVGAppendViewportPlacement(iContext, iopGroupElt, iPlacement, SVGViewBoxFit{});
}

// The container listed just before ipContainer when ipContainer is the
// last one made, else null.
const VyrPrtDefsElt* PreviousContainer(const SVGDefinitionIndex& iDefinitions, const VyrPrtDefsElt* ipContainer) {
  const auto& containers = iDefinitions.Containers();
  if (containers.size() < 2 || containers.back().Get() != ipContainer) return nullptr;
  return containers[containers.size() - 2].Get();
}

// True when the container's draw style and bundles equal the paint in
// force. Equal bundles are the ones the bundle table shares.
bool HoldsPaintInForce(const SVGParserContext& iContext, const VyrPrtDefsElt& iContainer) {
  return iContainer.GetDrawStyle() == iContext.drawStyle && iContainer.GetFillAttributes() == iContext.currentFill &&
         iContainer.GetStrokeAttributes() == iContext.currentStroke;
}

}  // namespace

VyrSmartPtr<VyrPrtDefsElt> SVGMakeDefinitionContainer(SVGParserContext& ioContext, int* ioDefinitionCount) {
  if (!SVGChargeElement(ioContext)) return nullptr;
  VyrSmartPtr<VyrPrtDefsElt> container = VyrPrtEltFactory::Get().Create<VyrPrtDefsElt>();
  VyrPrtDefsElt* pDefsElt = container.Get();
  if (!VYR_CHECK(pDefsElt)) return container;
  ioContext.defsList.AddContainer(container);
  if (ioDefinitionCount) ++*ioDefinitionCount;
  return container;
}

void SVGRecordPaint(const SVGParserContext& iContext, VyrPrtDefsElt* iopDefsElt) {
  // Containers made one after another mostly record equal paint (sibling
  // definitions, a gradient and its first stop): the bundles of the one
  // made before are then shared, as the bundle table would share them,
  // without hashing them and looking them up there.
  if (const VyrPrtDefsElt* pPrevious = PreviousContainer(iContext.defsList, iopDefsElt);
      pPrevious && HoldsPaintInForce(iContext, *pPrevious)) {
    static_cast<VyrPrtPaintAttributes&>(*iopDefsElt) = *pPrevious;
    return;
  }
  iopDefsElt->SetDrawStyle(iContext.drawStyle);
  iopDefsElt->SetStrokeAttributes(iContext.currentStroke);
  iopDefsElt->SetFillAttributes(iContext.currentFill);
}

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> SVGMakeDefinition(SVGParserContext& ioContext, int* ioDefinitionCount,
                                                         const VyrMetaObject& iMeta) {
  VyrSmartPtr<VyrPrtDefsElt> container = SVGMakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (!container) return nullptr;
  SVGRecordPaint(ioContext, container.Get());
  if (!SVGChargeElement(ioContext)) return nullptr;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> content = VyrPrtEltFactory::Get().CreateElement(iMeta);
  VyrPrtGraphicPrimitiveElt* paGPContentElt = content.Get();
  if (!VYR_CHECK(paGPContentElt)) return nullptr;
  container->AddChild(paGPContentElt);
  return content;
}

int SVGHandleDefs(SVGParserContext& ioContext, const VyrIDOMElement_var& ispDefsElement, VyrPrtGraphicPrimitiveElt*,
                  VyrPrtGraphicPrimitiveElt*, int* ioDefinitionCount) {
  if (!VYR_CHECK(ispDefsElement)) return -1;
  VyrSmartPtr<VyrPrtDefsElt> container = SVGMakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (!container) return -1;
  SVGStyleSnapshot snapshot(ioContext);
  SVGApplyContainerAttributes(ioContext, ispDefsElement, container.Get(), SVGContainerOrder::PresentationFirst, false);
  SVGRecordPaint(ioContext, container.Get());
  SVGApplyTransformAttribute(ioContext, ispDefsElement, container.Get());
  ioContext.ResetToUnsetDefaults();
  int result = 0;
  SVGForEachChildElement(ispDefsElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTag) {
    result = SVGDispatchChild(ioContext, iChild, iTag, container.Get(), ioDefinitionCount);
    if (result == 1 && VyrUnicodeString::Compare(iTag, "color-profile") > 0) {
      ReadColourProfile(ioContext, iChild);
      result = 0;
    }
    return true;
  });
  return result;
}

int SVGHandleSymbol(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSymbolElement, VyrPrtGraphicPrimitiveElt*,
                    VyrPrtGraphicPrimitiveElt*, int* ioDefinitionCount) {
  if (!VYR_CHECK(ispSymbolElement)) return -1;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> symbol =
      SVGMakeDefinition(ioContext, ioDefinitionCount, VyrPrtSymbolElt::MetaObject());
  auto* paGPSymbolElt = VyrDynamicCast<VyrPrtSymbolElt>(symbol.Get());
  if (!paGPSymbolElt) return -1;
  int result = 0;
  {
    SVGStyleSnapshot snapshot(ioContext);
    ioContext.ResetToUnsetDefaults();
    SVGApplyContainerAttributes(ioContext, ispSymbolElement, paGPSymbolElt, SVGContainerOrder::PresentationFirst,
                                false);
    ApplySymbolViewBox(ioContext, ispSymbolElement, paGPSymbolElt);
    int definitionCount = 0;
    result = SVGParseChildren(ioContext, ispSymbolElement, paGPSymbolElt, &definitionCount, SVGAllSteps, true);
  }
  SVGCount(ioContext.statistics, SVGStatSymbols);
  return result;
}

int SVGHandleUse(SVGParserContext& ioContext, const VyrIDOMElement_var& ispUseElement,
                 VyrPrtGraphicPrimitiveElt* iopGroupElt, VyrPrtGraphicPrimitiveElt*, int*) {
  if (!VYR_CHECK(ispUseElement)) return -1;
  auto* group = VyrDynamicCast<VyrPrtGroupElt>(iopGroupElt);
  if (!VYR_CHECK(iopGroupElt) || !group) return -1;
  SVGStyleSnapshot snapshot(ioContext);
  SVGApplyContainerAttributes(ioContext, ispUseElement, group, SVGContainerOrder::ReferencesFirst, true);
  SVGUseReference reference{SVGReadViewportPlacement(ioContext, ispUseElement), {}};
  SVGApplyHrefStep(ioContext, ispUseElement, group, &reference);
  SVGApplyTransformAttribute(ioContext, ispUseElement, group);
  PlaceUseContent(ioContext, reference.target, reference.placement, group);
  SVGReadDescriptionsAndTitles(ioContext, ispUseElement, group);
  return 0;
}
