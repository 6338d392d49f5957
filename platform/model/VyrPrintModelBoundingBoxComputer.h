#pragma once
// Bounding boxes of print-model elements.

#include "VyrPrtGraphicPrimitiveElt.h"

/// Computes the axis-aligned box of an element and its descendants in the
/// coordinates of the element's father: each element's geometric box
/// (curves and arcs included) has its corners mapped by the composed
/// transforms of the element and its ancestors up to the given one. Stroke
/// widths, clip paths and masks are not taken into account.
class VyrPrintModelBoundingBoxComputer {
public:
  /// 0 and the extremes when some geometry was found; -1 otherwise (the
  /// outputs untouched), also after a failed check for a null element.
  static int Compute(const VyrPrtGraphicPrimitiveElt* ipElt, double& oXMin, double& oXMax, double& oYMin,
                     double& oYMax);
  /// The same box in the element's own user space: its own transform is
  /// left out, those of its descendants are applied.
  static int ComputeInOwnSpace(const VyrPrtGraphicPrimitiveElt* ipElt, double& oXMin, double& oXMax, double& oYMin,
                               double& oYMax);
};
