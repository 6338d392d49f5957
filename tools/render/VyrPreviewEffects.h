#pragma once
// Clip paths and masks in the preview: an element that uses either is drawn
// off-screen and composited through a coverage picture of the page.

#include <cairo.h>

#include <functional>
#include <unordered_set>

#include "VyrPreviewGeometry.h"
#include "model/VyrPrintModel.h"

/// Most masks drawn inside one another's content (each level holds two
/// page-sized pictures); deeper ones are drawn without their effects.
constexpr int kVyrPreviewMaxEffectNesting = 4;
/// Most clip path outlines filled for one page.
constexpr long kVyrPreviewMaxClipFills = 1000000;
/// Most coverage pixels made for one page (16 pages of 8192 x 8192); an
/// element whose coverage would pass it is drawn without its effects.
constexpr double kVyrPreviewMaxEffectPixels = 16.0 * 8192.0 * 8192.0;

/// What the effects of one page keep between elements: the masks being
/// drawn (a mask whose content uses it again draws that content without
/// it), how deep masks nest now, and the clip outlines filled and coverage
/// pixels made so far.
struct VyrPreviewEffectState {
  std::unordered_set<const VyrPrtGraphicPrimitiveElt*> active;
  int nesting = 0;
  long clipFills = 0;
  double pixels = 0.0;
};

/// Draws an element through its clip path and mask. iDrawElement draws the
/// element itself into the context; iDrawMaskContent draws a mask's children
/// with their paint into the context it is given, in that context's current
/// user space. The clip is the union of the clip path's children filled with
/// their own fill rules, their transforms and the clip path's applied; the
/// mask multiplies the element's alpha by the luminance of the rendered
/// content times its alpha. False (nothing drawn) when the element uses
/// neither or a limit above is reached: the caller then draws it as it is.
bool VyrPreviewDrawWithEffects(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement,
                               const VyrPreviewOutlineSpace& iSpace, VyrPreviewEffectState& ioState,
                               const std::function<void()>& iDrawElement,
                               const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawMaskContent);
