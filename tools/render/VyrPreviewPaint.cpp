#include "VyrPreviewPaint.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kDrawFillNotStated = 4;
constexpr int kDrawStrokeWithPaint = 8;
constexpr int kDrawFillWithPaint = 16;

// SVG's initial miter limit (cairo's own default is 10).
constexpr double kMiterLimit = 4.0;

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

// cairo refuses (and stops drawing altogether) a pattern with a negative
// length or nothing but zeros; such a pattern strokes solid, as in SVG.
bool ReadDashes(const VyrPrtStrokeAttributes& iStroke, std::vector<double>& oDashes) {
  if (iStroke.GetStrokeType() != VyrPrtStrokeAttributes::kTypeDashed) return false;
  double total = 0.0;
  for (float length : iStroke.GetStrokeTypePattern()) {
    if (!std::isfinite(length) || length < 0.0f) return false;
    total += length;
    oDashes.push_back(length);
  }
  return total > 0.0 && std::isfinite(total);
}

// The unset width (negative) strokes with the default width of 1.
double StrokeWidth(const VyrPrtStrokeAttributes& iStroke) {
  const double width = iStroke.GetStrokeWidth();
  return width < 0.0 ? 1.0 : width;
}

void SetStrokeStyle(cairo_t* iopCairo, const VyrPrtStrokeAttributes& iStroke) {
  cairo_set_line_width(iopCairo, StrokeWidth(iStroke));
  cairo_set_line_cap(iopCairo, LookUp(kCaps, iStroke.GetStrokeCap()));
  cairo_set_line_join(iopCairo, LookUp(kJoins, iStroke.GetStrokeJoin()));
  cairo_set_miter_limit(iopCairo, kMiterLimit);
  std::vector<double> dashes;
  if (ReadDashes(iStroke, dashes)) cairo_set_dash(iopCairo, dashes.data(), static_cast<int>(dashes.size()), 0.0);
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
            double iAlpha) {
  SetStrokeStyle(iopCairo, iStroke);
  const std::vector<cairo_path_data_t> dots = cairo_get_line_cap(iopCairo) == CAIRO_LINE_CAP_SQUARE
                                                  ? ZeroLengthSubpaths(iopCairo)
                                                  : std::vector<cairo_path_data_t>();
  if (dots.empty()) {
    SetSource(iopCairo, iColour, iAlpha);
    cairo_stroke_preserve(iopCairo);
    return;
  }
  SetSource(iopCairo, {iColour.red, iColour.green, iColour.blue, 1.0}, 1.0);
  StrokeWithSquareDots(iopCairo, dots, StrokeWidth(iStroke), iColour.alpha * iAlpha);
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
                            bool iTakesFill, double iAlpha) {
  const VyrPrtFillAttributes& fill = iPaint.GetFillAttributes();
  const VyrPrtStrokeAttributes& stroke = iPaint.GetStrokeAttributes();
  const int drawStyle = iPaint.GetDrawStyle();
  if (iTakesFill && VyrPreviewDrawsFill(drawStyle)) {
    SetSource(iopCairo, VyrPreviewLookUpColour(ipTable, fill.GetFillColorIndex(), fill.GetFillOpacity()), iAlpha);
    cairo_set_fill_rule(iopCairo, LookUp(kFillRules, fill.GetFillRule()));
    cairo_fill_preserve(iopCairo);
  }
  if (VyrPreviewDrawsStroke(drawStyle) && StrokeWidth(stroke) > 0.0 && std::isfinite(StrokeWidth(stroke))) {
    Stroke(iopCairo, stroke, VyrPreviewLookUpColour(ipTable, stroke.GetStrokeColorIndex(), stroke.GetStrokeOpacity()),
           iAlpha);
  }
  cairo_new_path(iopCairo);
}
