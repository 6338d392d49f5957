#pragma once
// Links the elements of a finished tree to the filters, clip paths and
// masks their identifiers name.

#include <unordered_set>

#include "model/VyrPrintModel.h"

struct SVGParserContext;

/// The effect elements a resolution linked.
using SVGUsedEffects = std::unordered_set<const VyrPrtGraphicPrimitiveElt*>;

/// Resolves the filter, clip-path and mask identifiers of every element of
/// iChildren and of their descendants (pattern content included) against
/// the context's lists: the first element with an identical identifier is
/// linked, a clip path or mask completed first against the context's
/// inherited attributes. Identifiers that name nothing link nothing. The
/// elements linked are added to ioUsed when it is given.
void SVGResolveDeferredReferences(SVGParserContext& ioContext, const VyrPrtNodeTreeElt::ChildArray& iChildren,
                                  SVGUsedEffects* ioUsed = nullptr);

/// Appends to the root, as its last child, a VyrPrtUnusedEffectsElt holding
/// the clip paths, masks and filters of the context's lists that are not in
/// iUsed; nothing when every one is used.
void SVGKeepUnusedEffects(SVGParserContext& ioContext, VyrPrtImageElt* iopImage, const SVGUsedEffects& iUsed);
