#pragma once
// Clip paths and masks in the preview: an element that uses either is drawn
// off-screen and composited through a coverage picture of the page.

#include <cairo.h>

#include <functional>
#include <unordered_set>

#include "VyrPreviewGeometry.h"
#include "model/VyrPrintModel.h"

/// Most elements of one page drawn through a clip path or mask; past it
/// further ones are drawn without them (each coverage picture is a page).
constexpr long kVyrPreviewMaxEffectDraws = 4096;

/// What the effects of one page keep between elements: the clip paths and
/// masks being drawn (a mask whose content uses it again draws that content
/// without it) and the number of coverage pictures made.
struct VyrPreviewEffectState {
  std::unordered_set<const VyrPrtGraphicPrimitiveElt*> active;
  long draws = 0;
};

/// Draws an element through its clip path and mask. iDrawElement draws the
/// element itself into the context; iDrawMaskContent draws a mask's children
/// with their paint into the context it is given, in that context's current
/// user space. The clip is the union of the clip path's children filled with
/// their own fill rules, their transforms and the clip path's applied; the
/// mask multiplies the element's alpha by the luminance of the rendered
/// content times its alpha. False (nothing drawn) when the element uses
/// neither or the limit is reached: the caller then draws it as it is.
bool VyrPreviewDrawWithEffects(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement,
                               const VyrPreviewOutlineSpace& iSpace, VyrPreviewEffectState& ioState,
                               const std::function<void()>& iDrawElement,
                               const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawMaskContent);
