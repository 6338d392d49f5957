/*
 * Turns a print gradient record into the source of a cairo context. The geometry and the inverse
 * of the gradient's matrix are settled first. If either fails, a plain colour stands in for the
 * pattern, otherwise the spread and the stops are added to it before it becomes the source.
 */
#include "VyrPreviewGradients.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by the normalised spread, so the order of the entries matters.
constexpr cairo_extend_t kExtends[] = {CAIRO_EXTEND_PAD, CAIRO_EXTEND_REFLECT, CAIRO_EXTEND_REPEAT};

// A focal point on or outside the circle is drawn from just inside it.
constexpr double kFocalInside = 0.999;

void SetStopColour(cairo_t* iopCairo, const VyrPrintGradientStop& iStop, double iAlpha) {
  cairo_set_source_rgba(iopCairo, iStop.red, iStop.green, iStop.blue, iStop.opacity * iAlpha);
}

// The pattern of the gradient's geometry, or null when it spans nothing.
cairo_pattern_t* MakePattern(const VyrPrintGradient& iGradient) {
  const VyrPrintGradientPoint& first = iGradient.first;
  const VyrPrintGradientPoint& second = iGradient.second;
  const auto* pRadial = VyrDynamicCast<VyrPrintGradientRadial>(&iGradient);
  if (!pRadial) {
    if (first == second) return nullptr;
    return cairo_pattern_create_linear(first.x, first.y, second.x, second.y);
  }
  const double radius = pRadial->radius;
  // The negated comparison also turns away a radius that is not a number.
  if (!(radius > 0.0) || !std::isfinite(radius)) return nullptr;
  double fx = second.x, fy = second.y;
  const double distance = std::hypot(fx - first.x, fy - first.y);
  // With centre (0, 0), radius 10 and focal point (20, 0), shrink is 9.99 / 20 and the focal point
  // moves to (9.99, 0), keeping its direction.
  if (distance > radius * kFocalInside) {
    const double shrink = radius * kFocalInside / distance;
    fx = first.x + (fx - first.x) * shrink;
    fy = first.y + (fy - first.y) * shrink;
  }
  return cairo_pattern_create_radial(fx, fy, 0.0, first.x, first.y, radius);
}

}  // namespace

bool VyrPreviewSetGradientSource(cairo_t* iopCairo, const VyrPrtGradientRecord& iRecord, double iAlpha) {
  const VyrPrintGradient* pGradient = iRecord.Get();
  if (!pGradient) return false;
  if (pGradient->stops.empty()) {
    cairo_set_source_rgba(iopCairo, 0.0, 0.0, 0.0, 0.0);
    return true;
  }
  const VyrPrintGradientStop& last = pGradient->stops.back();
  const VyrMath3x3Matrix& m = pGradient->matrix;
  cairo_matrix_t toGradient;
  cairo_matrix_init(&toGradient, m.GetCoef(1, 1), m.GetCoef(2, 1), m.GetCoef(1, 2), m.GetCoef(2, 2), m.GetCoef(1, 3),
                    m.GetCoef(2, 3));
  // Cairo's pattern matrix leads from user space to pattern space, hence the inverse. It is
  // computed before the pattern is made, so a failure leaves nothing to free.
  cairo_pattern_t* pattern = cairo_matrix_invert(&toGradient) == CAIRO_STATUS_SUCCESS ? MakePattern(*pGradient) : nullptr;
  if (!pattern) {
    SetStopColour(iopCairo, last, iAlpha);
    return true;
  }
  cairo_pattern_set_matrix(pattern, &toGradient);
  cairo_pattern_set_extend(pattern, kExtends[VyrPrintGradient::NormalisedSpread(pGradient->spread)]);
  // Offsets never go back: a smaller one is taken as the one before it.
  double offset = 0.0;
  for (const VyrPrintGradientStop& stop : pGradient->stops) {
    // Offsets 0.6, 0.4 and 1.5 become 0.6, 0.6 and 1.
    offset = std::max(offset, std::clamp(static_cast<double>(stop.offset), 0.0, 1.0));
    cairo_pattern_add_color_stop_rgba(pattern, offset, stop.red, stop.green, stop.blue, stop.opacity * iAlpha);
  }
  cairo_set_source(iopCairo, pattern);
  // The context holds its own reference to the pattern.
  cairo_pattern_destroy(pattern);
  return true;
}
