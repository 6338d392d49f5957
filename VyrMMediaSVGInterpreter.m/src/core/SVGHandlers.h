#pragma once
// The element handlers the dispatch chain calls, one per tag. A handler
// that is still null is not built yet: the dispatch treats its tag as not
// its kind and creates nothing for it.

#include "core/SVGDispatch.h"

// Geometry.
constexpr SVGElementHandler SVGHandlePath = nullptr;
constexpr SVGElementHandler SVGHandleRect = nullptr;
constexpr SVGElementHandler SVGHandleCircle = nullptr;
constexpr SVGElementHandler SVGHandleEllipse = nullptr;
constexpr SVGElementHandler SVGHandleLine = nullptr;
constexpr SVGElementHandler SVGHandlePolyline = nullptr;
constexpr SVGElementHandler SVGHandlePolygon = nullptr;
constexpr SVGElementHandler SVGHandleMarker = nullptr;

// Text and images.
constexpr SVGElementHandler SVGHandleText = nullptr;
constexpr SVGElementHandler SVGHandleImage = nullptr;

// Document structure.
constexpr SVGElementHandler SVGHandleGroup = nullptr;
constexpr SVGElementHandler SVGHandleDefs = nullptr;
constexpr SVGElementHandler SVGHandleUse = nullptr;
constexpr SVGElementHandler SVGHandleSymbol = nullptr;
constexpr SVGElementHandler SVGHandleNestedSVG = nullptr;
constexpr SVGElementHandler SVGHandleLink = nullptr;
constexpr SVGElementHandler SVGHandleSwitch = nullptr;

// Paint servers and effects.
constexpr SVGElementHandler SVGHandlePattern = nullptr;
constexpr SVGElementHandler SVGHandleGradient = nullptr;
constexpr SVGElementHandler SVGHandleFilter = nullptr;
constexpr SVGElementHandler SVGHandleClipPath = nullptr;
constexpr SVGElementHandler SVGHandleMask = nullptr;
