#include "styling/SVGOpacity.h"

#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGKeywordTable.h"
#include "styling/SVGGivenAttribute.h"

namespace {

// Transfer modes of "a:adobe-blending-mode", compared exactly.
constexpr SVGKeywordTable kBlendingModes{{
    {"darken", 16},     {"multiply", 13},   {"colorBurn", 19}, {"lighten", 17},
    {"overlay", 15},    {"colorDodge", 18}, {"screen", 14},    {"softLight", 21},
    {"hardLight", 20},  {"difference", 22}, {"exclusion", 23}, {"hue", 24},
    {"saturation", 25}, {"color", 26},      {"luminosity", 27},
}};
// Any other non-empty mode falls back to the plain transfer mode.
constexpr int kPlainBlendingMode = 3;

constexpr SVGKeywordTable kKnockouts{{
    {"true", VyrPrtAdobeAttributes::kKnockoutOn},
    {"false", VyrPrtAdobeAttributes::kKnockoutOff},
}};

// "visibility" values that hide; "visible" and anything else leave it be.
constexpr auto kHidingVisibilities = SVGKeywordList("hidden", "collapse");

struct OpacityAttribute {
  VyrDOMName name;
  double SVGOpacityFactors::*factor;
};

constexpr OpacityAttribute kOpacityAttributes[] = {
    {"opacity", &SVGOpacityFactors::opacity},
    {"stroke-opacity", &SVGOpacityFactors::stroke},
    {"fill-opacity", &SVGOpacityFactors::fill},
};

}  // namespace

bool SVGReadOpacityFactor(std::string_view iValue, double& ioFactor) {
  if (iValue.empty() || iValue == "inherit") return false;
  double number = 0.0;
  if (!MMParsingTools::ParseNumber(iValue, number)) return false;
  // Written so that a NaN ends at 0 rather than passing the clamp.
  ioFactor = number > 1.0 ? 1.0 : (number >= 0.0 ? number : 0.0);
  return true;
}

void SVGApplyOpacityFactors(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                            const SVGOpacityFactors& iFactors) {
  if (iFactors.opacity >= 0.0 && iopGPElt)
    iopGPElt->SetOpacity(VyrPrtOpacity::RoundToByte(iFactors.opacity * 255.0));
  // An unset (definition) opacity keeps the factor until it is completed.
  // A factor not given stands for 1, which changes no byte and is not kept,
  // so it is left out.
  if (iFactors.stroke >= 0.0) ioContext.currentStroke.StrokeOpacity().Multiply(iFactors.stroke);
  if (iFactors.fill >= 0.0) ioContext.currentFill.FillOpacity().Multiply(iFactors.fill);
}

void SVGApplyOpacityAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                               VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGPElt)) return;
  SVGOpacityFactors factors;
  bool given = false;
  SVGForEachGivenAttribute<kOpacityAttributes>(
      ispXMLElement, [&](const OpacityAttribute& iAttribute, std::string_view iValue) {
        given |= SVGReadOpacityFactor(iValue, factors.*iAttribute.factor);
      });
  // Most elements give none, and factors not given change nothing.
  if (given) SVGApplyOpacityFactors(ioContext, iopGPElt, factors);
}

bool SVGHidesByDrawStyle(const SVGParserContext& iContext) {
  return !(iContext.model && iContext.model->GetVisibilityDisplaySynchro());
}

void SVGHideElement(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!SVGHidesByDrawStyle(ioContext)) {
    if (iopGPElt) iopGPElt->SetVisibility(0);
  } else {
    ioContext.drawStyle = 0;
  }
}

void SVGHideReferencedContent(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!iContext.displayNone || !iopGPElt) return;
  if (!SVGHidesByDrawStyle(iContext)) {
    iopGPElt->SetVisibility(0);
  } else if (auto* pShape = VyrDynamicCast<VyrPrtBaseShapeElt>(iopGPElt)) {
    pShape->SetDrawStyle(0);
  } else if (auto* pGroup = VyrDynamicCast<VyrPrtGroupElt>(iopGPElt)) {
    pGroup->SetDrawStyle(0);
  }
  if (const auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(iopGPElt))
    for (const VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& sChild : pTree->GetChildArray())
      SVGHideReferencedContent(iContext, sChild.Get());
}

void SVGHideSubtree(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  ioContext.displayNone = true;
  SVGHideElement(ioContext, iopGPElt);
}

void SVGApplyDisplayAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                               VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(iopGPElt)) return;
  // Below a display "none" every element is hidden in its own right, so
  // that no descendant's paint and no visibility flag of its own shows it.
  if (ioContext.displayNone) SVGHideElement(ioContext, iopGPElt);
  if (!ispXMLElement) return;
  std::string_view value;
  if (SVGReadGivenAttribute(ispXMLElement, "display", value) && VyrUnicodeString::Compare(value, "none") > 0)
    SVGHideSubtree(ioContext, iopGPElt);
  if (!SVGReadGivenAttribute(ispXMLElement, "visibility", value)) return;
  if (kHidingVisibilities.Contains(value)) {
    ioContext.visibilityHidden = true;
    SVGHideElement(ioContext, iopGPElt);
  } else if (value == "visible") {
    ioContext.visibilityHidden = false;
  }
}

void SVGApplyBlendingAttributes(SVGParserContext&, const VyrIDOMElement_var& ispXMLElement,
                                VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGPElt)) return;
  VyrPrtAdobeAttributes adobe;
  std::string_view value;
  if (SVGReadGivenAttribute(ispXMLElement, "a:adobe-blending-mode", value)) {
    const SVGKeywordValue* pMode = kBlendingModes.FindExact(value);
    adobe.SetBlendingMode(pMode ? pMode->value : kPlainBlendingMode);
  }
  if (SVGReadGivenAttribute(ispXMLElement, "a:adobe-opacity-share", value)) {
    double share = 0.0;
    if (MMParsingTools::ParseNumber(value, share)) adobe.SetOpacityShare(share);
  }
  // Knockout is a property of groups; other elements ignore it. The
  // attribute is read first: most elements have none.
  if (SVGReadGivenAttribute(ispXMLElement, "a:adobe-knockout", value) &&
      iopGPElt->IsAKindOf(VyrPrtGroupElt::MetaObject())) {
    if (const SVGKeywordValue* pKnockout = kKnockouts.Find(value))
      adobe.SetKnockout(pKnockout->value);
  }
  if (adobe.IsDefined()) iopGPElt->SetAdobeAttributes(adobe);
}
