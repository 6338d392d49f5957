#pragma once
// The definition container paint servers are made in.

#include "core/VyrObject.h"
#include "model/VyrPrintModel.h"

struct SVGParserContext;

/// A new definition container appended to the context's list, counted for
/// the enclosing container and recording the paint in force; null after a
/// reported check when none can be made.
VyrSmartPtr<VyrPrtDefsElt> SVGMakeDefinitionContainer(SVGParserContext& ioContext, int* ioDefinitionCount);
