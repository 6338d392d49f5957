#pragma once
// Bitmap images in the preview.

#include <cairo.h>

#include "VyrPreviewGeometry.h"
#include "model/VyrPrintModel.h"

/// Pixel images larger than this are not drawn: the preview would hold a
/// copy of them four bytes a pixel.
constexpr double kVyrPreviewMaxImagePixels = 64.0 * 1024.0 * 1024.0;

/// Draws the image's pixels over the rectangle of its origin and size
/// (the origin is the lower corner when the model is y-up), with iAlpha
/// times their own opacity. An image without pixels, without a positive
/// finite size or past kVyrPreviewMaxImagePixels draws nothing.
void VyrPreviewDrawBitmapImage(cairo_t* iopCairo, const VyrPrtBitmapImageElt& iImage,
                               const VyrPreviewOutlineSpace& iSpace, double iAlpha);
