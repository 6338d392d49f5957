#pragma once
// Gradient paint for the preview: a print gradient as a cairo pattern with
// its stops, spread and matrix.

#include <cairo.h>

#include "model/VyrPrintModel.h"

/// Sets the bundle's gradient as the context's source, every stop's alpha
/// multiplied by iAlpha. A gradient without stops paints nothing; one whose
/// geometry spans nothing (equal linear points, a zero radius) or whose
/// matrix cannot be inverted paints its last stop's colour. False (source
/// untouched) when the record holds no gradient.
bool VyrPreviewSetGradientSource(cairo_t* iopCairo, const VyrPrtGradientRecord& iRecord, double iAlpha);
