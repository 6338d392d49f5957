/*
 * Draws an element through its clip path and mask by building an alpha picture, the coverage, over
 * the device pixels that the current clip reaches. Clip outlines are filled straight into the
 * coverage, while mask content is rendered in colour on a second picture, turned into alpha by
 * luminance and combined with the first. The element itself is drawn into a cairo group and
 * painted through the result. The page's state carries the limits and the masks in progress, so
 * nested calls must share one state object.
 */
#include "VyrPreviewEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "VyrPreviewPaint.h"
#include "VyrPreviewRenderer.h"

namespace {

// Device pixels of a coverage picture.
struct DeviceBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// The device pixels the context's clip covers, within the page bounds. False
// when it covers none.
bool CoveredPixels(cairo_t* iopCairo, DeviceBox& oBox) {
  // The clip extents are a box in user space, so under a rotation or skew all four corners have to
  // be mapped and enclosed again; two opposite ones could miss part of it.
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  cairo_clip_extents(iopCairo, &x1, &y1, &x2, &y2);
  double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  const double xs[] = {x1, x2, x1, x2}, ys[] = {y1, y1, y2, y2};
  for (int i = 0; i < 4; ++i) {
    double x = xs[i], y = ys[i];
    cairo_user_to_device(iopCairo, &x, &y);
    xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
  }
  // Clamping comes before the casts to int, which are undefined for values out of range. Rounding
  // outwards keeps partly covered pixels: 10.2 to 20.7 gives 10 to 21, a width of 11.
  const double side = kVyrPreviewMaxPageSide;
  xMin = std::floor(std::clamp(xMin, -side, side)), xMax = std::ceil(std::clamp(xMax, -side, side));
  yMin = std::floor(std::clamp(yMin, -side, side)), yMax = std::ceil(std::clamp(yMax, -side, side));
  if (!(xMax > xMin) || !(yMax > yMin)) return false;
  oBox = {static_cast<int>(xMin), static_cast<int>(yMin), static_cast<int>(std::min(xMax - xMin, side)),
          static_cast<int>(std::min(yMax - yMin, side))};
  return true;
}

// A transparent picture of the box and a context on it whose user space is
// that of iopCairo.
struct Coverage {
  cairo_surface_t* pSurface = nullptr;
  cairo_t* pCairo = nullptr;

  Coverage(cairo_t* iopCairo, const DeviceBox& iBox) {
    pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iBox.width, iBox.height);
    pCairo = cairo_create(pSurface);
    cairo_matrix_t userToDevice, shift, matrix;
    cairo_get_matrix(iopCairo, &userToDevice);
    cairo_matrix_init_translate(&shift, -iBox.x, -iBox.y);
    // cairo applies the first matrix first: user space to device, then the shift that puts the
    // box's corner at 0, 0. With box.x at 10, device column 12 becomes column 2.
    cairo_matrix_multiply(&matrix, &userToDevice, &shift);
    cairo_set_matrix(pCairo, &matrix);
  }
  ~Coverage() {
    cairo_destroy(pCairo);
    cairo_surface_destroy(pSurface);
  }
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;
  // A failed surface passes its error on to the context made from it, so this one check covers
  // both.
  bool Usable() const { return cairo_status(pCairo) == CAIRO_STATUS_SUCCESS; }
};

// Fills the outlines below an element of a clip path, opaque, each with its
// own fill rule; elements that display nothing add nothing.
void FillClipContent(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement, const VyrPreviewOutlineSpace& iSpace,
                     int iDepth, long& ioFills) {
  // An invisible element hides its whole subtree. Groups count towards the fill limit as well as
  // shapes, which bounds the walk through large trees that draw nothing.
  if (iDepth > kVyrPreviewMaxDepth || ioFills >= kVyrPreviewMaxClipFills || iElement.GetVisibility() == 0) return;
  ++ioFills;
  cairo_save(iopCairo);
  if (VyrPreviewTransform(iopCairo, VyrPreviewToCairo(iElement.GetTransformAttributes().GetMatrix()))) {
    if (const VyrPreviewShapeKind* pKind = VyrPreviewFindShapeKind(iElement)) {
      const auto& shape = static_cast<const VyrPrtBaseShapeElt&>(iElement);
      if (pKind->takesFill && shape.GetDrawStyle() != 0 && pKind->outline(iopCairo, shape, iSpace)) {
        cairo_set_fill_rule(iopCairo, VyrPreviewFillRule(shape.GetFillAttributes()));
        // Filling also empties the current path, so the next outline starts afresh.
        cairo_fill(iopCairo);
      }
    } else if (const auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(&iElement)) {
      for (const auto& sChild : pTree->GetChildArray())
        if (sChild) FillClipContent(iopCairo, *sChild, iSpace, iDepth + 1, ioFills);
    }
  }
  cairo_restore(iopCairo);
}

// Replaces every pixel by an alpha of its luminance times its alpha: on
// premultiplied values that is the luminance of the stored channels.
void LuminanceToAlpha(cairo_surface_t* iopSurface) {
  cairo_surface_flush(iopSurface);
  unsigned char* data = cairo_image_surface_get_data(iopSurface);
  const int width = cairo_image_surface_get_width(iopSurface), height = cairo_image_surface_get_height(iopSurface);
  const int stride = cairo_image_surface_get_stride(iopSurface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t word = row[x];
      // The weights add up to 1, so half-transparent white, stored as 128 in each channel, gives
      // alpha 128, and opaque red gives 0.2125 * 255, rounded to 54.
      const double luminance =
          0.2125 * ((word >> 16) & 0xFF) + 0.7154 * ((word >> 8) & 0xFF) + 0.0721 * (word & 0xFF);
      row[x] = static_cast<std::uint32_t>(std::min(255.0, std::round(luminance))) << 24;
    }
  }
  cairo_surface_mark_dirty(iopSurface);
}

}  // namespace

bool VyrPreviewDrawWithEffects(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement,
                               const VyrPreviewOutlineSpace& iSpace, VyrPreviewEffectState& ioState,
                               const std::function<void()>& iDrawElement,
                               const std::function<void(cairo_t*, const VyrPrtNodeTreeElt&)>& iDrawMaskContent) {
  const auto* pClipPath = VyrDynamicCast<VyrPrtNodeTreeElt>(iElement.GetClipPath());
  const auto* pMask = VyrDynamicCast<VyrPrtNodeTreeElt>(iElement.GetMask());
  // A mask met again inside its own content is left out there.
  if (pMask && ioState.active.count(pMask)) pMask = nullptr;
  if ((!pClipPath && !pMask) || ioState.nesting >= kVyrPreviewMaxEffectNesting) return false;
  DeviceBox box;
  if (!CoveredPixels(iopCairo, box)) return true;
  const double pixels = static_cast<double>(box.width) * box.height * (pClipPath && pMask ? 2 : 1);
  if (ioState.pixels + pixels > kVyrPreviewMaxEffectPixels) return false;
  ioState.pixels += pixels;
  Coverage coverage(iopCairo, box);
  if (!coverage.Usable()) return false;

  if (pClipPath) {
    cairo_set_source_rgb(coverage.pCairo, 0.0, 0.0, 0.0);
    FillClipContent(coverage.pCairo, *pClipPath, iSpace, 0, ioState.clipFills);
  }
  if (pMask) {
    Coverage maskCoverage(iopCairo, box);
    if (!maskCoverage.Usable()) return false;
    // Registered before its content is drawn, so that a nested use of the same mask is recognised;
    // the erase below must stay paired with it.
    ioState.active.insert(pMask);
    ++ioState.nesting;
    cairo_save(maskCoverage.pCairo);
    if (VyrPreviewTransform(maskCoverage.pCairo, VyrPreviewToCairo(pMask->GetTransformAttributes().GetMatrix())))
      iDrawMaskContent(maskCoverage.pCairo, *pMask);
    cairo_restore(maskCoverage.pCairo);
    --ioState.nesting;
    ioState.active.erase(pMask);
    LuminanceToAlpha(maskCoverage.pSurface);
    // With a clip path as well, the two coverages multiply.
    cairo_identity_matrix(coverage.pCairo);
    cairo_set_source_surface(coverage.pCairo, maskCoverage.pSurface, 0.0, 0.0);
    // DEST_IN multiplies the clip's alpha by the mask's: 128 and 128 leave about 64. Without a
    // clip path the coverage is still blank and is simply replaced.
    cairo_set_operator(coverage.pCairo, pClipPath ? CAIRO_OPERATOR_DEST_IN : CAIRO_OPERATOR_SOURCE);
    cairo_paint(coverage.pCairo);
  }
  cairo_surface_flush(coverage.pSurface);

  cairo_push_group(iopCairo);
  iDrawElement();
  cairo_pop_group_to_source(iopCairo);
  cairo_save(iopCairo);
  // The group was fixed in place when it became the source, so resetting the matrix only affects
  // the mask, whose offset is in device pixels.
  cairo_identity_matrix(iopCairo);
  cairo_mask_surface(iopCairo, coverage.pSurface, box.x, box.y);
  cairo_restore(iopCairo);
  return true;
}
