#include "VyrPreviewPaint.h"

#include "VyrPreviewGradients.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDrawFillNotStated = 4;
constexpr int kDrawStrokeWithPaint = 8;
constexpr int kDrawFillWithPaint = 16;

// SVG's initial miter limit (cairo's own default is 10).
constexpr double kMiterLimit = 4.0;

// cairo steps through every dash that is not below its tolerance on the
// device (a 1-unit dash over 1e9 units of path takes over ten seconds), and
// builds a round pen with more vertices the wider it is on the device (a
// width of 1e12 takes seconds, 1e15 runs out of memory and stops the
// context). A pattern that would repeat more often than this over the path
// strokes solid, and a wider stroke is narrowed to this device width, which
// still covers a page of the largest side from 2 million units away.
constexpr double kMaxDashesPerPath = 1e6;
constexpr double kMaxDeviceStrokeWidth = 4194304.0;

template <class Value>
struct ModelToCairo {
  int model;
  Value cairo;
};

constexpr ModelToCairo<cairo_line_cap_t> kCaps[] = {
    {VyrPrtStrokeAttributes::kCapButt, CAIRO_LINE_CAP_BUTT},
    {VyrPrtStrokeAttributes::kCapSquare, CAIRO_LINE_CAP_SQUARE},
    {VyrPrtStrokeAttributes::kCapRound, CAIRO_LINE_CAP_ROUND},
};
constexpr ModelToCairo<cairo_line_join_t> kJoins[] = {
    {VyrPrtStrokeAttributes::kJoinMiter, CAIRO_LINE_JOIN_MITER},
    {VyrPrtStrokeAttributes::kJoinRound, CAIRO_LINE_JOIN_ROUND},
    {VyrPrtStrokeAttributes::kJoinBevel, CAIRO_LINE_JOIN_BEVEL},
};
constexpr ModelToCairo<cairo_fill_rule_t> kFillRules[] = {
    {VyrPrtFillAttributes::kRuleNonZero, CAIRO_FILL_RULE_WINDING},
    {VyrPrtFillAttributes::kRuleEvenOdd, CAIRO_FILL_RULE_EVEN_ODD},
};

// The cairo value of a model value; the first row (the model's default)
// for values not in the table, the unset markers among them.
template <class Value, std::size_t kCount>
Value LookUp(const ModelToCairo<Value> (&iTable)[kCount], int iModel) {
  for (const auto& row : iTable)
    if (row.model == iModel) return row.cairo;
  return iTable[0].cairo;
}

void SetSource(cairo_t* iopCairo, const VyrPreviewColour& iColour, double iAlpha) {
  cairo_set_source_rgba(iopCairo, iColour.red, iColour.green, iColour.blue, iColour.alpha * iAlpha);
}

// A gradient paint when the bundle asks for one and holds it, else the colour.
void SetPaintSource(cairo_t* iopCairo, bool iGradient, const VyrPrtGradientRecord& iRecord,
                    const VyrPreviewColour& iColour, double iAlpha) {
  if (!iGradient || !VyrPreviewSetGradientSource(iopCairo, iRecord, iColour.alpha * iAlpha))
    SetSource(iopCairo, iColour, iAlpha);
}

// cairo refuses (and stops drawing altogether) a pattern with a negative
// length or nothing but zeros; such a pattern strokes solid, as in SVG.
bool ReadDashes(const VyrPrtStrokeAttributes& iStroke, std::vector<double>& oDashes, double& oPeriod) {
  if (iStroke.GetStrokeType() != VyrPrtStrokeAttributes::kTypeDashed) return false;
  oPeriod = 0.0;
  for (float length : iStroke.GetStrokeTypePattern()) {
    if (!std::isfinite(length) || length < 0.0f) return false;
    oPeriod += length;
    oDashes.push_back(length);
  }
  return oPeriod > 0.0 && std::isfinite(oPeriod);
}

// At least the length of the current path in user space, where cairo
// measures dashes: curves count the legs of their control polygon.
double PathLengthBound(cairo_t* iopCairo) {
  cairo_path_t* path = cairo_copy_path(iopCairo);
  double length = 0.0;
  cairo_path_data_t start{}, current{};
  auto leg = [&](const cairo_path_data_t& iTo) {
    length += std::hypot(iTo.point.x - current.point.x, iTo.point.y - current.point.y);
    current = iTo;
  };
  for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* piece = &path->data[i];
    switch (piece->header.type) {
      case CAIRO_PATH_MOVE_TO: start = current = piece[1]; break;
      case CAIRO_PATH_LINE_TO: leg(piece[1]); break;
      case CAIRO_PATH_CURVE_TO:
        for (int p = 1; p <= 3; ++p) leg(piece[p]);
        break;
      case CAIRO_PATH_CLOSE_PATH: leg(start); break;
    }
  }
  cairo_path_destroy(path);
  return length;
}

// The unset width (negative) strokes with the default width of 1.
double StrokeWidth(const VyrPrtStrokeAttributes& iStroke) {
  const double width = iStroke.GetStrokeWidth();
  return width < 0.0 ? 1.0 : width;
}

// The stroke width in user space, narrowed when its larger extent on the
// device exceeds the bound.
double BoundedStrokeWidth(cairo_t* iopCairo, const VyrPrtStrokeAttributes& iStroke) {
  const double width = StrokeWidth(iStroke);
  double ax = width, ay = 0.0, bx = 0.0, by = width;
  cairo_user_to_device_distance(iopCairo, &ax, &ay);
  cairo_user_to_device_distance(iopCairo, &bx, &by);
  const double device = std::max(std::hypot(ax, ay), std::hypot(bx, by));
  return device > kMaxDeviceStrokeWidth ? width * (kMaxDeviceStrokeWidth / device) : width;
}

void SetStrokeStyle(cairo_t* iopCairo, const VyrPrtStrokeAttributes& iStroke, double iWidth) {
  cairo_set_line_width(iopCairo, iWidth);
  cairo_set_line_cap(iopCairo, LookUp(kCaps, iStroke.GetStrokeCap()));
  cairo_set_line_join(iopCairo, LookUp(kJoins, iStroke.GetStrokeJoin()));
  cairo_set_miter_limit(iopCairo, kMiterLimit);
  std::vector<double> dashes;
  double period = 0.0;
  const bool dashed = ReadDashes(iStroke, dashes, period) &&
                      PathLengthBound(iopCairo) / period * static_cast<double>(dashes.size()) <= kMaxDashesPerPath;
  if (dashed) cairo_set_dash(iopCairo, dashes.data(), static_cast<int>(dashes.size()), 0.0);
  else cairo_set_dash(iopCairo, nullptr, 0, 0.0);
}

// The points of the current path's subpaths of zero length: a move followed
// by segments or a close that never leave the point (cairo has already
// turned curves whose points coincide into lines). A move alone is no
// subpath to stroke.
std::vector<cairo_path_data_t> ZeroLengthSubpaths(cairo_t* iopCairo) {
  std::vector<cairo_path_data_t> points;
  cairo_path_t* path = cairo_copy_path(iopCairo);
  cairo_path_data_t start{};
  bool hasSegment = false, stays = false;
  auto endSubpath = [&] {
    if (hasSegment && stays) points.push_back(start);
    hasSegment = stays = false;
  };
  for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* piece = &path->data[i];
    if (piece->header.type == CAIRO_PATH_MOVE_TO) {
      endSubpath();
      start = piece[1];
      stays = true;
      continue;
    }
    hasSegment = true;
    for (int p = 1; p < piece->header.length; ++p)
      if (piece[p].point.x != start.point.x || piece[p].point.y != start.point.y) stays = false;
  }
  endSubpath();
  cairo_path_destroy(path);
  return points;
}

// cairo strokes a subpath of zero length with a round cap as a dot but
// draws nothing for a square cap, where SVG asks for a square as wide as
// the stroke, aligned with the user space. The squares and the stroke are
// drawn together off-screen so that a translucent stroke does not show
// through where they overlap.
void StrokeWithSquareDots(cairo_t* iopCairo, const std::vector<cairo_path_data_t>& iDots, double iWidth,
                          double iAlpha) {
  cairo_push_group(iopCairo);
  cairo_stroke_preserve(iopCairo);
  cairo_new_path(iopCairo);
  for (const cairo_path_data_t& dot : iDots)
    cairo_rectangle(iopCairo, dot.point.x - iWidth / 2.0, dot.point.y - iWidth / 2.0, iWidth, iWidth);
  cairo_set_fill_rule(iopCairo, CAIRO_FILL_RULE_WINDING);
  cairo_fill(iopCairo);
  cairo_pop_group_to_source(iopCairo);
  cairo_paint_with_alpha(iopCairo, iAlpha);
}

void Stroke(cairo_t* iopCairo, const VyrPrtStrokeAttributes& iStroke, const VyrPreviewColour& iColour,
            double iAlpha, const std::function<bool()>& iStrokeWithPattern) {
  const double width = BoundedStrokeWidth(iopCairo, iStroke);
  SetStrokeStyle(iopCairo, iStroke, width);
  if (iStrokeWithPattern && iStrokeWithPattern()) return;
  const std::vector<cairo_path_data_t> dots = cairo_get_line_cap(iopCairo) == CAIRO_LINE_CAP_SQUARE
                                                  ? ZeroLengthSubpaths(iopCairo)
                                                  : std::vector<cairo_path_data_t>();
  const bool gradient = iStroke.GetStrokeMode() == VyrPrtStrokeAttributes::kModeGradient;
  if (dots.empty()) {
    SetPaintSource(iopCairo, gradient, iStroke.GetGradient(), iColour, iAlpha);
    cairo_stroke_preserve(iopCairo);
    return;
  }
  SetPaintSource(iopCairo, gradient, iStroke.GetGradient(), {iColour.red, iColour.green, iColour.blue, 1.0}, 1.0);
  StrokeWithSquareDots(iopCairo, dots, width, iColour.alpha * iAlpha);
}

}  // namespace

VyrPreviewColour VyrPreviewLookUpColour(const VyrPrtColourTable* ipTable, std::uint32_t iIndex,
                                        unsigned char iOpacity) {
  unsigned char red = 0, green = 0, blue = 0;
  if (ipTable) ipTable->GetColour(iIndex, red, green, blue);
  return {red / 255.0, green / 255.0, blue / 255.0, iOpacity / 255.0};
}

bool VyrPreviewDrawsFill(int iDrawStyle) { return (iDrawStyle & (kDrawFillWithPaint | kDrawFillNotStated)) != 0; }

bool VyrPreviewDrawsStroke(int iDrawStyle) { return (iDrawStyle & kDrawStrokeWithPaint) != 0; }

void VyrPreviewPaintOutline(cairo_t* iopCairo, const VyrPrtPaintAttributes& iPaint, const VyrPrtColourTable* ipTable,
                            bool iTakesFill, double iAlpha, const std::function<bool()>& iStrokeWithPattern) {
  const VyrPrtFillAttributes& fill = iPaint.GetFillAttributes();
  const VyrPrtStrokeAttributes& stroke = iPaint.GetStrokeAttributes();
  const int drawStyle = iPaint.GetDrawStyle();
  if (iTakesFill && VyrPreviewDrawsFill(drawStyle)) {
    SetPaintSource(iopCairo, fill.GetFillStyle() == VyrPrtFillAttributes::kStyleGradient, fill.GetGradient(),
                   VyrPreviewLookUpColour(ipTable, fill.GetFillColorIndex(), fill.GetFillOpacity()), iAlpha);
    cairo_set_fill_rule(iopCairo, VyrPreviewFillRule(fill));
    cairo_fill_preserve(iopCairo);
  }
  if (VyrPreviewDrawsStroke(drawStyle) && StrokeWidth(stroke) > 0.0 && std::isfinite(StrokeWidth(stroke))) {
    Stroke(iopCairo, stroke, VyrPreviewLookUpColour(ipTable, stroke.GetStrokeColorIndex(), stroke.GetStrokeOpacity()),
           iAlpha, iStrokeWithPattern);
  }
  cairo_new_path(iopCairo);
}

cairo_fill_rule_t VyrPreviewFillRule(const VyrPrtFillAttributes& iFill) { return LookUp(kFillRules, iFill.GetFillRule()); }
