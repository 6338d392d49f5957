#pragma once
// The steps of the filter handler that its primitives share: number pairs,
// the primitive steps by tag and the conversions into the model's ranges.

#include <string_view>

#include "dom/VyrIDOM.h"
#include "model/VyrPrintModel.h"

struct SVGParserContext;

/// One or two numbers separated by blanks and/or one comma; one number
/// serves for both. -1 for an empty text, 0 when a number is unreadable,
/// 1 when read.
int SVGReadNumberPair(std::string_view iText, double& oX, double& oY);

/// A double truncated to an int, values outside the int range held at its
/// ends so that a huge region or resolution cannot overflow.
int SVGTruncateToInt(double iValue);

/// Runs the step of the primitive named by iTagName (compared exactly) on
/// the primitive's element, adding what it makes to the container. 1 when
/// iTagName names no primitive; otherwise 0 when the step succeeds and -1
/// when it fails (which ends the filter).
int SVGReadFilterPrimitive(SVGParserContext& ioContext, const VyrIDOMElement_var& ispPrimitiveElement,
                           std::string_view iTagName, VyrPrtFilterContainerElt& ioFilter);
