#pragma once
// The mapping of a viewBox onto a viewport as "preserveAspectRatio" asks
// for it, shared by every element that establishes a viewBox.

#include <string_view>

#include "dom/VyrIDOM.h"

/// How a viewBox is fitted into a viewport of another shape: the alignment
/// on each axis and whether the box is fitted inside (meet) or covers the
/// viewport (slice). The default is xMidYMid meet.
struct SVGAspectRatio {
  enum class Align { Min, Mid, Max };
  bool none = false;  ///< scale each axis apart, no alignment
  Align x = Align::Mid;
  Align y = Align::Mid;
  bool slice = false;
};

/// Reads a "preserveAspectRatio" value; an unreadable value gives the
/// default.
SVGAspectRatio SVGParseAspectRatio(std::string_view iText);
/// The element's "preserveAspectRatio", or the default.
SVGAspectRatio SVGReadAspectRatio(const VyrIDOMElement_var& ispXMLElement);

/// A rectangle in user units.
struct SVGBox {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};

/// What maps a viewBox onto its viewport: a point p of the box lands at
/// viewport origin + offset + scale * (p - box origin).
struct SVGViewBoxFit {
  double scaleX = 1.0;
  double scaleY = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
};

/// The fit of the box into a viewport of the given size. A box or a
/// viewport without area gives the identity fit.
SVGViewBoxFit SVGFitViewBox(const SVGBox& iViewBox, double iViewportWidth, double iViewportHeight,
                            const SVGAspectRatio& iAspect);
