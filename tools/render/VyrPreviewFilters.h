#pragma once
// Filters in the preview: an element that uses a filter is drawn into a
// picture of the filter region, the primitives run on pictures of that
// size, and the last result is put on the page.

#include <cairo.h>

#include <functional>

#include "VyrPreviewGeometry.h"
#include "VyrPreviewRenderer.h"
#include "model/VyrPrintModel.h"

/// Most pixels the pictures of one filter may hold together; a region that
/// would need more is worked on at a lower resolution.
constexpr double kVyrPreviewMaxFilterPixels = 4.0 * 4096.0 * 4096.0;
/// Most pixels the filters of one page may work on, over all their
/// primitives; past it elements are drawn unfiltered.
constexpr double kVyrPreviewMaxFilterPagePixels = 64.0 * 4096.0 * 4096.0;
/// Most filters applied inside one another's source; deeper ones draw their
/// element unfiltered.
constexpr int kVyrPreviewMaxFilterNesting = 4;

/// What the filters of one page keep between elements.
struct VyrPreviewFilterState {
  int nesting = 0;
  double pixels = 0.0;
};

/// Draws an element through its filter. iDrawElement draws the element
/// itself into the context it is given, in that context's user space.
/// Blur, offset, flood, merge, colour matrix and blend are applied; a
/// filter holding any other primitive is not: the element is drawn
/// unfiltered and the primitive's class counted in the report. A filter
/// without primitives draws nothing. False when the element has no filter
/// or is drawn unfiltered (also past a bound above): the caller then draws
/// it as it is.
bool VyrPreviewDrawWithFilter(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement,
                              const VyrPreviewOutlineSpace& iSpace, VyrPreviewFilterState& ioState,
                              VyrPreviewReport& ioReport, const std::function<void(cairo_t*)>& iDrawElement);
