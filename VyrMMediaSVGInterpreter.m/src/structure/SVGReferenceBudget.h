#pragma once
// The budget of elements that references may hand out in one root.

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// Charges the elements a reference hands out (the subtree of iElement,
/// unfolded: a shared element counts once per place) to the context's
/// budget. False after the failed check "referencedSize <= remainingBudget"
/// when they do not fit; nothing is charged then.
bool SVGChargeReference(SVGParserContext& ioContext, const VyrPrtGraphicPrimitiveElt& iElement);
