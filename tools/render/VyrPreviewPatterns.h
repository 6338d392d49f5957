#pragma once
// Pattern fills in the preview: the pattern's content is drawn once into a
// tile picture, which then repeats over the filled outline.

#include <cairo.h>

#include <functional>

#include "VyrPreviewGeometry.h"
#include "model/VyrPrintModel.h"

/// Most pixels of one tile picture, and of all tile pictures of a page; a
/// tile that would be larger is drawn at a lower resolution, and fills past
/// the page's total use their colour instead.
constexpr double kVyrPreviewMaxTilePixels = 4096.0 * 4096.0;
constexpr double kVyrPreviewMaxPatternPixels = 16.0 * 4096.0 * 4096.0;
/// Most patterns drawn inside one another's tiles; deeper ones fill with
/// their colour.
constexpr int kVyrPreviewMaxPatternNesting = 8;

/// What the pattern fills of one page keep between elements.
struct VyrPreviewPatternState {
  int nesting = 0;
  double pixels = 0.0;
  /// The height the model's y axis was turned against (the top of the
  /// root's page), so that content can be placed from the tile's corner.
  double turnHeight = 0.0;
  /// Pattern fills drawn as their tile's mean colour: tiles less than a
  /// device pixel across on a side.
  int averaged = 0;
};

/// Fills the current path (kept) with the shape's pattern: the tile is the
/// pattern's origin and size in the shape's user space, its content drawn
/// through the pattern's transform, its coordinates taken from the tile's
/// corner, by iDrawContent (which draws a
/// container's children into the context it is given), the whole repeated
/// along both axes, times the fill opacity and iAlpha. A tile less than a
/// device pixel across on a side is drawn once and its mean colour fills
/// the outline. False when the shape has no pattern fill, or a bound above
/// is reached: the caller then fills as usual. A tile of no size fills
/// nothing.
bool VyrPreviewFillWithPattern(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace& iSpace,
                               VyrPreviewPatternState& ioState, double iAlpha,
                               const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawContent);

/// Strokes the current path (kept) with the shape's stroke pattern, of the
/// stroke style set on the context, times the stroke opacity and iAlpha;
/// the tile as VyrPreviewFillWithPattern draws it. False when the shape has
/// no pattern stroke or a bound is reached: the caller then strokes as usual.
bool VyrPreviewStrokeWithPattern(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape,
                                 const VyrPreviewOutlineSpace& iSpace, VyrPreviewPatternState& ioState, double iAlpha,
                                 const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawContent);
