#pragma once
// Outlines of the drawn shapes as cairo paths in model coordinates, and the
// guarded multiplication of transforms into a cairo context.

#include <cairo.h>

#include "model/VyrPrintModel.h"

/// An arc whose ellipse is larger on the device than this many times the
/// page's longest side is drawn as its chord.
constexpr double kVyrPreviewMaxArcToPage = 1e6;

/// What outlines need to know of the drawing.
struct VyrPreviewOutlineSpace {
  bool yUp = true;        ///< the model was built with the vertical turn
  double pageSide = 0.0;  ///< the page's longest side, device units
};

/// Adds the outline of a shape to the context's current path. False when
/// the shape draws nothing (no extent where one is needed, too few points, a
/// coordinate that is not finite); the current path is then cleared.
using VyrPreviewOutlineStep = bool (*)(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape,
                                       const VyrPreviewOutlineSpace& iSpace);

/// One drawable shape class.
struct VyrPreviewShapeKind {
  const char* className;
  VyrPreviewOutlineStep outline;
  bool takesFill;  ///< false for lines, which are only stroked
};

/// The kind of an element by its exact class, or null for any other class.
const VyrPreviewShapeKind* VyrPreviewFindShapeKind(const VyrPrtGraphicPrimitiveElt& iElement);

/// The model's affine map (column vectors) as a cairo matrix.
cairo_matrix_t VyrPreviewToCairo(const VyrMath3x3Matrix& iMatrix);

/// Multiplies iMatrix into the context's matrix, acting before it. Refused
/// (false, context untouched) when the product cannot be inverted or holds
/// a value that is not finite: cairo would otherwise put the whole context
/// into an error state and draw nothing more.
bool VyrPreviewTransform(cairo_t* iopCairo, const cairo_matrix_t& iMatrix);
