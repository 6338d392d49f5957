/*
 * Draws an element through its filter by rendering it into an off-screen picture, running the
 * filter's primitives over pictures of the same size, and painting the last one back in device
 * space. FilterRegion finds the area in user space, PlaceFrame turns it into a pixel frame with a
 * reduced resolution where memory demands it, and FilterRun carries the chain of results. The
 * pictures hold premultiplied ARGB and share one user-to-picture matrix, so results can be
 * combined pixel for pixel. Limits on nesting and on pixels per page are checked before the
 * element is drawn off-screen.
 */
#include "VyrPreviewFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parsing/MMParsingTools.h"

namespace {

// The region in user space.
struct Box {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
};

// One picture of the region, premultiplied ARGB.
struct Picture {
  // The picture owns this surface, hence the deleted copies; it is shared through PicturePtr
  // instead. Cairo reports a failed creation through the surface's status rather than a null
  // pointer, so Usable has to be asked before the pixels are touched.
  cairo_surface_t* pSurface = nullptr;
  explicit Picture(int iWidth, int iHeight)
      : pSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iWidth, iHeight)) {}
  ~Picture() { cairo_surface_destroy(pSurface); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool Usable() const { return cairo_surface_status(pSurface) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(pSurface); }
  int Height() const { return cairo_image_surface_get_height(pSurface); }
};
using PicturePtr = std::shared_ptr<Picture>;

// The primitives applied here, by class.
constexpr const char* kAppliedClasses[] = {
    "VyrPrtFilterGaussianBlurElt", "VyrPrtFilterOffsetElt",      "VyrPrtFilterFloodElt",
    "VyrPrtFilterMergeElt",        "VyrPrtFilterColorMatrixElt", "VyrPrtFilterBlendElt",
};

// Looks at the container's direct children by exact class name and gives null when none stands in
// the way. A class added to the list also needs a branch in Apply, which otherwise returns a
// transparent picture for it.
const VyrPrtGraphicPrimitiveElt* FirstUnapplied(const VyrPrtFilterContainerElt& iFilter) {
  for (const auto& sChild : iFilter.GetChildArray()) {
    if (!sChild) continue;
    const std::string_view name = sChild->ClassName();
    if (std::ranges::none_of(kAppliedClasses, [&](const char* iName) { return name == iName; })) return sChild.Get();
  }
  return nullptr;
}

// The element's box in its own user space: the box in its father's space
// with the element's own transform taken back out.
bool ElementBox(const VyrPrtGraphicPrimitiveElt& iElement, Box& oBox) {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  if (VyrPrintModelBoundingBoxComputer::Compute(&iElement, xMin, xMax, yMin, yMax) < 0) return false;
  cairo_matrix_t inverse = VyrPreviewToCairo(iElement.GetTransformAttributes().GetMatrix());
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
  // Starting from inverted infinities lets the first corner set all four sides. All corners are
  // taken back because under a rotation or a mirroring any of them may become an extreme. With a
  // scale of 2 as the element's transform, a side from 10 to 30 becomes 5 to 15.
  oBox = {INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (double x : {xMin, xMax})
    for (double y : {yMin, yMax}) {
      double u = x, v = y;
      cairo_matrix_transform_point(&inverse, &u, &v);
      oBox = {std::min(oBox.xMin, u), std::max(oBox.xMax, u), std::min(oBox.yMin, v), std::max(oBox.yMax, v)};
    }
  return std::isfinite(oBox.xMin) && std::isfinite(oBox.yMin) && std::isfinite(oBox.xMax) && std::isfinite(oBox.yMax);
}

// One side of the region: a percentage of the box, or a length in user
// space as read. The top of the region is at y's value (the higher y when
// the axis points up).
bool FilterRegion(const VyrPrtFilterContainerElt& iFilter, const VyrPrtGraphicPrimitiveElt& iElement,
                  const VyrPreviewOutlineSpace& iSpace, Box& oRegion) {
  Box box;
  const bool hasBox = ElementBox(iElement, box);
  const bool anyRelative = iFilter.GetXIsRelative() || iFilter.GetYIsRelative() || iFilter.GetWidthIsRelative() ||
                           iFilter.GetHeightIsRelative();
  // Without a box the filter can still be placed if all four values are plain lengths, since the
  // box enters the sums below for relative values alone.
  if (anyRelative && !hasBox) return false;
  const double boxWidth = box.xMax - box.xMin, boxHeight = box.yMax - box.yMin;
  auto along = [](unsigned char iRelative, double iValue, double iStart, double iSide) {
    return iRelative ? iStart + iValue / 100.0 * iSide : iValue;
  };
  auto extent = [](unsigned char iRelative, double iValue, double iSide) {
    return iRelative ? iValue / 100.0 * iSide : iValue;
  };
  const double x = along(iFilter.GetXIsRelative(), iFilter.GetOrigin().x, box.xMin, boxWidth);
  const double width = extent(iFilter.GetWidthIsRelative(), iFilter.GetWidth(), boxWidth);
  const double height = extent(iFilter.GetHeightIsRelative(), iFilter.GetHeight(), boxHeight);
  double top = iFilter.GetOrigin().y;
  // A relative y is measured from the box's upper edge downwards, whichever way the axis points.
  // For a box from 0 to 200 with y at -10 and height at 120 percent, an upward axis gives a top of
  // 220 and a region from -20 to 220; a downward axis gives a top of -20 and the same region.
  if (iFilter.GetYIsRelative())
    top = iSpace.yUp ? box.yMax - top / 100.0 * boxHeight : box.yMin + top / 100.0 * boxHeight;
  oRegion = {x, x + width, iSpace.yUp ? top - height : top, iSpace.yUp ? top : top + height};
  return width > 0.0 && height > 0.0;
}

// The device pixels of the region within the clip, and the resolution
// factor that keeps the filter's pictures within their bound.
struct Frame {
  // The position is in device pixels, but width and height are in picture pixels: with a factor of
  // 0.5 an area 400 device pixels wide has a width of 200 here, and dividing by the factor leads
  // back to 400.
  int x = 0, y = 0, width = 0, height = 0;
  double factor = 1.0;
  cairo_matrix_t userToPicture{};
};

bool PlaceFrame(cairo_t* iopCairo, const Box& iRegion, std::size_t iPictureCount, Frame& oFrame) {
  double cx1 = 0.0, cy1 = 0.0, cx2 = 0.0, cy2 = 0.0;
  cairo_save(iopCairo);
  cairo_rectangle(iopCairo, iRegion.xMin, iRegion.yMin, iRegion.xMax - iRegion.xMin, iRegion.yMax - iRegion.yMin);
  cairo_clip(iopCairo);
  // The extents have to be read before cairo_restore takes the region's clip away again. They come
  // in user space, so their corners are carried to device space, where a rotation again makes all
  // four matter.
  cairo_clip_extents(iopCairo, &cx1, &cy1, &cx2, &cy2);
  double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  for (double x : {cx1, cx2})
    for (double y : {cy1, cy2}) {
      double u = x, v = y;
      cairo_user_to_device(iopCairo, &u, &v);
      xMin = std::min(xMin, u), xMax = std::max(xMax, u), yMin = std::min(yMin, v), yMax = std::max(yMax, v);
    }
  cairo_matrix_t ctm;
  cairo_get_matrix(iopCairo, &ctm);
  cairo_restore(iopCairo);
  // The clamp keeps the later conversions to int in range, and rounding outwards keeps pixels that
  // are partly covered.
  const double side = kVyrPreviewMaxPageSide;
  xMin = std::floor(std::clamp(xMin, -side, side)), xMax = std::ceil(std::clamp(xMax, -side, side));
  yMin = std::floor(std::clamp(yMin, -side, side)), yMax = std::ceil(std::clamp(yMax, -side, side));
  if (!(xMax > xMin) || !(yMax > yMin)) return false;
  const double pixels = (xMax - xMin) * (yMax - yMin) * static_cast<double>(iPictureCount);
  // The factor applies to both sides, hence the square root: pictures that together need four
  // times the bound get a factor of 0.5, which quarters their pixels. It is never above 1, so
  // nothing is enlarged.
  oFrame.factor = std::min(1.0, std::sqrt(kVyrPreviewMaxFilterPixels / pixels));
  oFrame.x = static_cast<int>(xMin), oFrame.y = static_cast<int>(yMin);
  oFrame.width = std::max(1, static_cast<int>(std::ceil((xMax - xMin) * oFrame.factor)));
  oFrame.height = std::max(1, static_cast<int>(std::ceil((yMax - yMin) * oFrame.factor)));
  cairo_matrix_t devicetoPicture;
  cairo_matrix_init_scale(&devicetoPicture, oFrame.factor, oFrame.factor);
  // Cairo applies the translation before the scale set above, so the device point (xMin, yMin)
  // lands on the picture's (0, 0). The multiplication then puts the element's own matrix first.
  cairo_matrix_translate(&devicetoPicture, -xMin, -yMin);
  cairo_matrix_multiply(&oFrame.userToPicture, &ctm, &devicetoPicture);
  return true;
}

// A context on a picture whose user space is the element's.
cairo_t* UserContext(const Picture& iPicture, const Frame& iFrame) {
  cairo_t* pCairo = cairo_create(iPicture.pSurface);
  cairo_set_matrix(pCairo, &iFrame.userToPicture);
  return pCairo;
}

// Runs the primitives over pictures of one frame.
class FilterRun {
public:
  FilterRun(const VyrPrtFilterContainerElt& iFilter, const VyrPrtGraphicPrimitiveElt& iElement,
            const VyrPreviewOutlineSpace& iSpace, const Frame& iFrame, PicturePtr iSource)
      : _filter(iFilter), _space(iSpace), _frame(iFrame), _source(std::move(iSource)) {
    _hasBox = ElementBox(iElement, _box);
  }

  // Runs the children in order, each one's result being the default input of the next. A result is
  // clipped before it is stored, so later primitives that name it see the clipped picture, and a
  // name used twice refers to the latest one. Stored pictures are shared, not copied; this works
  // because Apply writes into a new picture and leaves its inputs alone. Null means that a picture
  // could not be made.
  PicturePtr Run() {
    PicturePtr last = _source;
    for (const auto& sChild : _filter.GetChildArray()) {
      const auto* pPrimitive = VyrDynamicCast<VyrPrtFilterBaseElt>(sChild.Get());
      if (!pPrimitive) continue;
      PicturePtr result = Apply(*pPrimitive, last);
      if (!result || !result->Usable()) return nullptr;
      ClipToSubregion(*pPrimitive, *result);
      if (!pPrimitive->GetResult().IsEmpty()) _results[pPrimitive->GetResult().Str()] = result;
      last = result;
    }
    return last;
  }

private:
  PicturePtr NewPicture() const { return std::make_shared<Picture>(_frame.width, _frame.height); }

  // A named input: the source, its alpha, an earlier result, or nothing
  // for names that give no picture here.
  PicturePtr Input(const VyrUnicodeString& iName, const PicturePtr& iPrevious) {
    // No name means the preceding result, which for the first primitive is the source. The two
    // reserved names are tested before the map, so a result stored under one of them is not found
    // by it.
    if (iName.IsEmpty()) return iPrevious;
    if (iName.View() == "SourceGraphic") return _source;
    if (iName.View() == "SourceAlpha") return SourceAlpha();
    auto found = _results.find(iName.Str());
    return found != _results.end() ? found->second : NewPicture();
  }

  PicturePtr SourceAlpha() {
    // Made on first use and kept for the run: black, with the source's alpha as its coverage.
    if (_sourceAlpha) return _sourceAlpha;
    _sourceAlpha = NewPicture();
    cairo_t* pCairo = cairo_create(_sourceAlpha->pSurface);
    cairo_set_source_rgb(pCairo, 0.0, 0.0, 0.0);
    cairo_mask_surface(pCairo, _source->pSurface, 0.0, 0.0);
    cairo_destroy(pCairo);
    return _sourceAlpha;
  }

  // User lengths of the primitive's units in picture pixels along x and y.
  void ToPixels(double iX, double iY, double& oX, double& oY) const {
    // Box units are fractions of the box's sides: a deviation of 0.1 on a box 200 wide is 20 user
    // units, and 10 pixels where the matrix scales by 0.5.
    const bool boxUnits = _filter.GetPrimitiveUnits() == VYR_SVG_UNIT_OBJECTBOUNDINGBOX && _hasBox;
    double x = boxUnits ? iX * (_box.xMax - _box.xMin) : iX, y = boxUnits ? iY * (_box.yMax - _box.yMin) : iY;
    const cairo_matrix_t& m = _frame.userToPicture;
    // The length of a matrix column is the scale along that user axis, free of rotation and sign.
    // That suits a blur's deviation, which has no direction.
    oX = x * std::hypot(m.xx, m.yx);
    oY = y * std::hypot(m.xy, m.yy);
  }

  static void Paint(const PicturePtr& iTarget, const PicturePtr& iSource, cairo_operator_t iOperator, double iDx = 0.0,
                    double iDy = 0.0) {
    cairo_t* pCairo = cairo_create(iTarget->pSurface);
    cairo_set_operator(pCairo, iOperator);
    cairo_set_source_surface(pCairo, iSource->pSurface, iDx, iDy);
    cairo_paint(pCairo);
    cairo_destroy(pCairo);
  }

  PicturePtr Apply(const VyrPrtFilterBaseElt& iPrimitive, const PicturePtr& iPrevious) {
    PicturePtr in = Input(iPrimitive.GetIn(), iPrevious);
    PicturePtr out = NewPicture();
    if (!in || !out->Usable()) return nullptr;
    if (const auto* pBlur = VyrDynamicCast<VyrPrtFilterGaussianBlurElt>(&iPrimitive)) {
      // Blur works in place, so the input is copied first; it may be the source or a stored result
      // that others still read.
      Paint(out, in, CAIRO_OPERATOR_SOURCE);
      double sx = 0.0, sy = 0.0;
      ToPixels(pBlur->GetStdDeviationX(), pBlur->GetStdDeviationY(), sx, sy);
      Blur(*out, sx, sy);
    } else if (const auto* pOffset = VyrDynamicCast<VyrPrtFilterOffsetElt>(&iPrimitive)) {
      double dx = pOffset->GetDx(), dy = pOffset->GetDy();
      if (_filter.GetPrimitiveUnits() == VYR_SVG_UNIT_OBJECTBOUNDINGBOX && _hasBox)
        dx *= _box.xMax - _box.xMin, dy *= _box.yMax - _box.yMin;
      // An offset has a direction, so it goes through the matrix as a vector rather than through
      // ToPixels: rotation and a flipped y axis then carry over to the picture.
      cairo_matrix_transform_distance(&_frame.userToPicture, &dx, &dy);
      if (std::isfinite(dx) && std::isfinite(dy)) Paint(out, in, CAIRO_OPERATOR_SOURCE, dx, dy);
    } else if (const auto* pFlood = VyrDynamicCast<VyrPrtFilterFloodElt>(&iPrimitive)) {
      float red = 0.0f, green = 0.0f, blue = 0.0f;
      pFlood->EffectProperties().GetFloodColorFilters(red, green, blue);
      cairo_t* pCairo = cairo_create(out->pSurface);
      cairo_set_source_rgba(pCairo, red, green, blue,
                            std::clamp(pFlood->EffectProperties().GetFloodOpacity(), 0.0, 1.0));
      cairo_paint(pCairo);
      cairo_destroy(pCairo);
    } else if (const auto* pMerge = VyrDynamicCast<VyrPrtFilterMergeElt>(&iPrimitive)) {
      std::size_t painted = 0;
      // Nodes are painted in order, the first lying at the bottom. A node without an input name
      // takes the result that came before the merge, not the node before it. The count rises for
      // real nodes alone, and those past the limit are left out.
      for (const auto& sNode : pMerge->GetChildArray())
        if (const auto* pNode = VyrDynamicCast<VyrPrtFilterBaseElt>(sNode.Get());
            pNode && painted++ < VyrPrtFilterMergeElt::kMaxNodes)
          Paint(out, Input(pNode->GetIn(), iPrevious), CAIRO_OPERATOR_OVER);
    } else if (const auto* pMatrix = VyrDynamicCast<VyrPrtFilterColorMatrixElt>(&iPrimitive)) {
      Paint(out, in, CAIRO_OPERATOR_SOURCE);
      ApplyColorMatrix(*out, *pMatrix);
    } else if (const auto* pBlend = VyrDynamicCast<VyrPrtFilterBlendElt>(&iPrimitive)) {
      // The second input is the backdrop and has to be laid down first, because the default
      // operator, over, gives another picture when the two are swapped.
      Paint(out, Input(pBlend->GetIn2(), iPrevious), CAIRO_OPERATOR_SOURCE);
      Paint(out, in, BlendOperator(pBlend->GetMode()));
    }
    return out;
  }

  static cairo_operator_t BlendOperator(int iMode) {
    switch (iMode) {
      case VyrPrtFilterBlendElt::kModeMultiply: return CAIRO_OPERATOR_MULTIPLY;
      case VyrPrtFilterBlendElt::kModeScreen: return CAIRO_OPERATOR_SCREEN;
      case VyrPrtFilterBlendElt::kModeDarken: return CAIRO_OPERATOR_DARKEN;
      case VyrPrtFilterBlendElt::kModeLighten: return CAIRO_OPERATOR_LIGHTEN;
      default: return CAIRO_OPERATOR_OVER;
    }
  }

  // A subregion given in full clips the result to it.
  void ClipToSubregion(const VyrPrtFilterBaseElt& iPrimitive, Picture& ioResult) const {
    // A negative side leaves the result whole, while a zero side encloses nothing, so the whole
    // picture is cleared.
    const double width = iPrimitive.GetWidth(), height = iPrimitive.GetHeight();
    if (width < 0.0 || height < 0.0 || VyrDynamicCast<VyrPrtFilterMergeElt>(&iPrimitive)) return;
    const VyrMathPoint2D& origin = iPrimitive.GetOrigin();
    cairo_t* pCairo = cairo_create(ioResult.pSurface);
    cairo_set_matrix(pCairo, &_frame.userToPicture);
    // Cairo transforms points as they are added to the path, so this rectangle stays where the
    // element's user space puts it after the matrix is reset for the next one, which covers the
    // whole picture. Under the even-odd rule the area between the two is filled, and the clear
    // operator empties it.
    cairo_rectangle(pCairo, origin.x, _space.yUp ? origin.y - height : origin.y, width, height);
    cairo_identity_matrix(pCairo);
    cairo_rectangle(pCairo, 0, 0, ioResult.Width(), ioResult.Height());
    cairo_set_fill_rule(pCairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_operator(pCairo, CAIRO_OPERATOR_CLEAR);
    cairo_fill(pCairo);
    cairo_destroy(pCairo);
  }

  // Three box blurs along each axis approach a Gaussian of the deviation.
  static void Blur(Picture& ioPicture, double iDeviationX, double iDeviationY) {
    // Cairo needs a flush before its pixels are read directly and the mark_dirty at the end once
    // they have been changed.
    cairo_surface_flush(ioPicture.pSurface);
    const int width = ioPicture.Width(), height = ioPicture.Height();
    const int stride = cairo_image_surface_get_stride(ioPicture.pSurface);
    unsigned char* data = cairo_image_surface_get_data(ioPicture.pSurface);
    // Turns a deviation into the width of the averaging box: 10 gives 18.8 + 0.5, rounded down to
    // 19. A deviation of 0.5 gives 1, which blurLine skips as no blur. Zero, negative or
    // non-finite deviations give 0, and the cap keeps the conversion to int in range.
    auto boxSize = [](double iDeviation) {
      if (!(iDeviation > 0.0) || !std::isfinite(iDeviation)) return 0;
      return static_cast<int>(std::min(1e4, std::floor(iDeviation * 3.0 * std::sqrt(2.0 * M_PI) / 4.0 + 0.5)));
    };
    const int boxX = boxSize(iDeviationX), boxY = boxSize(iDeviationY);
    std::vector<std::uint32_t> line;
    // Serves rows and columns alike through iStep, the distance in pixels between neighbours: 1
    // along a row, the stride in 4-byte words down a column.
    auto blurLine = [&](std::uint32_t* ipFirst, int iCount, int iStep, int iBox) {
      if (iBox <= 1 || iCount <= 0) return;
      line.resize(iCount);
      for (int pass = 0; pass < 3; ++pass) {
        // Each pass reads from a copy, since the averages overwrite the pixels that the moving
        // window still has to subtract.
        for (int i = 0; i < iCount; ++i) line[i] = ipFirst[static_cast<std::ptrdiff_t>(i) * iStep];
        const int before = iBox / 2, after = iBox - before - 1;
        long sums[4] = {0, 0, 0, 0};
        auto add = [&](int iAt, int iSign) {
          // Positions beyond the ends count as transparent, while the divisor stays the full box,
          // so the picture fades out towards its edges.
          if (iAt < 0 || iAt >= iCount) return;
          for (int c = 0; c < 4; ++c) sums[c] += iSign * static_cast<long>((line[iAt] >> (8 * c)) & 0xFF);
        };
        // Fills the window for the first pixel. From then on each step drops one pixel and takes
        // in one, so the cost does not grow with the box. A box of 19 reaches 9 pixels either way.
        for (int i = -before; i <= after; ++i) add(i, 1);
        for (int i = 0; i < iCount; ++i) {
          std::uint32_t word = 0;
          // The four bytes are averaged alike, which is right because colours are premultiplied:
          // transparent pixels add no colour. Half the box is added to round to nearest, so a sum
          // of 30 over 19 gives 39 / 19 = 2.
          for (int c = 0; c < 4; ++c)
            word |= static_cast<std::uint32_t>(std::min<long>(255, (sums[c] + iBox / 2) / iBox)) << (8 * c);
          ipFirst[static_cast<std::ptrdiff_t>(i) * iStep] = word;
          add(i - before, -1);
          add(i + after + 1, 1);
        }
      }
    };
    for (int y = 0; y < height; ++y)
      blurLine(reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), width, 1, boxX);
    for (int x = 0; x < width; ++x) blurLine(reinterpret_cast<std::uint32_t*>(data) + x, height, stride / 4, boxY);
    cairo_surface_mark_dirty(ioPicture.pSurface);
  }

  // Puts a 3 x 3 matrix on red, green and blue into a 4 x 5 one.
  static void SetColourPart(const double iRgb[3][3], double ioM[20]) {
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) ioM[row * 5 + column] = iRgb[row][column];
  }

  // The 4 x 5 matrix of the primitive, on straight colour values 0 to 1.
  static bool MatrixOf(const VyrPrtFilterColorMatrixElt& iMatrix, double oM[20]) {
    std::vector<double> values;
    const std::string_view text = iMatrix.GetValues().View();
    const char* cursor = text.data();
    const char* const end = cursor + text.size();
    double value = 0.0;
    MMParsingTools::SkipSVGSpaces(cursor, end);
    // Reading ends at the first text that is not a number, and the values found up to there are
    // kept.
    while (cursor < end && MMParsingTools::ParseNumber(cursor, end, value)) {
      values.push_back(value);
      MMParsingTools::SkipSVGSpacesAndDelimiters(cursor, end);
    }
    const double identity[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    // Starting from the identity gives the saturate and hue cases, which set the colour part
    // alone, an alpha row that passes alpha through unchanged.
    std::copy(identity, identity + 20, oM);
    switch (iMatrix.GetType()) {
      case VYR_SVG_COLORMATRIX_MATRIX:
        // Any other count of values leaves the identity, so the colours stay as they are.
        if (values.size() == 20) std::copy(values.begin(), values.end(), oM);
        return true;
      case VYR_SVG_COLORMATRIX_SATURATE: {
        // A missing value counts as 1, which makes the matrix the identity; 0 gives three equal
        // rows and therefore grey.
        const double v = values.empty() ? 1.0 : values[0];
        const double rgb[3][3] = {{0.213 + 0.787 * v, 0.715 - 0.715 * v, 0.072 - 0.072 * v},
                                  {0.213 - 0.213 * v, 0.715 + 0.285 * v, 0.072 - 0.072 * v},
                                  {0.213 - 0.213 * v, 0.715 - 0.715 * v, 0.072 + 0.928 * v}};
        SetColourPart(rgb, oM);
        return true;
      }
      case VYR_SVG_COLORMATRIX_HUEROTATE: {
        // The angle is given in degrees; a missing one counts as 0, where cosine 1 and sine 0
        // reduce the matrix to the identity.
        const double a = (values.empty() ? 0.0 : values[0]) * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        const double rgb[3][3] = {
            {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
            {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
            {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072}};
        SetColourPart(rgb, oM);
        return true;
      }
      case VYR_SVG_COLORMATRIX_LUMINANCETOALPHA: {
        // The colour rows are zero, so the result is black with the luminance as its alpha: opaque
        // white gives 1, opaque pure green 0.7154, stored as 182.
        const double m[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2125, 0.7154, 0.0721, 0, 0};
        std::copy(m, m + 20, oM);
        return true;
      }
      default: return false;
    }
  }

  static void ApplyColorMatrix(Picture& ioPicture, const VyrPrtFilterColorMatrixElt& iMatrix) {
    double m[20];
    if (!MatrixOf(iMatrix, m)) return;
    cairo_surface_flush(ioPicture.pSurface);
    const int width = ioPicture.Width(), height = ioPicture.Height();
    const int stride = cairo_image_surface_get_stride(ioPicture.pSurface);
    unsigned char* data = cairo_image_surface_get_data(ioPicture.pSurface);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t word = row[x];
        const double a = (word >> 24) / 255.0;
        // The matrix works on straight colours, so the premultiplied bytes are divided by alpha: a
        // red byte of 64 under an alpha byte of 128 is 0.5. Fully transparent pixels have no
        // colour to recover and count as black, which also avoids a division by zero.
        const double in[4] = {a > 0 ? ((word >> 16) & 0xFF) / 255.0 / a : 0.0,
                              a > 0 ? ((word >> 8) & 0xFF) / 255.0 / a : 0.0, a > 0 ? (word & 0xFF) / 255.0 / a : 0.0,
                              a};
        double out[4];
        for (int r = 0; r < 4; ++r)
          out[r] = std::clamp(
              m[r * 5] * in[0] + m[r * 5 + 1] * in[1] + m[r * 5 + 2] * in[2] + m[r * 5 + 3] * in[3] + m[r * 5 + 4], 0.0,
              1.0);
        auto byte = [](double iValue) { return static_cast<std::uint32_t>(std::lround(iValue * 255.0)); };
        // Colours are multiplied by the new alpha, not the old one. With both clamped to 0 to 1,
        // no colour byte exceeds the alpha byte, as the premultiplied format demands.
        row[x] = byte(out[3]) << 24 | byte(out[0] * out[3]) << 16 | byte(out[1] * out[3]) << 8 | byte(out[2] * out[3]);
      }
    }
    cairo_surface_mark_dirty(ioPicture.pSurface);
  }

  // The filter, the space and the frame are held by reference and must outlive the run.
  const VyrPrtFilterContainerElt& _filter;
  const VyrPreviewOutlineSpace& _space;
  const Frame& _frame;
  PicturePtr _source;
  PicturePtr _sourceAlpha;
  std::map<std::string, PicturePtr> _results;
  Box _box;
  bool _hasBox = false;
};

// Every primitive may keep a picture, with the source and its alpha.
std::size_t PictureCount(const VyrPrtFilterContainerElt& iFilter) { return iFilter.GetChildArray().size() + 2; }

}  // namespace

// True means the element has been dealt with, which includes drawing nothing; false is returned
// before anything is painted into iopCairo, so the caller can still draw the element without the
// filter. A filter without children, or a region that is empty or cannot be placed, makes the
// element disappear. A single primitive that is not applied here gives up the whole filter and is
// counted in the report.
bool VyrPreviewDrawWithFilter(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement,
                              const VyrPreviewOutlineSpace& iSpace, VyrPreviewFilterState& ioState,
                              VyrPreviewReport& ioReport, const std::function<void(cairo_t*)>& iDrawElement) {
  const auto* pFilter = VyrDynamicCast<VyrPrtFilterContainerElt>(iElement.GetFilter());
  if (!pFilter || ioState.nesting >= kVyrPreviewMaxFilterNesting) return false;
  if (pFilter->GetChildCount() == 0) return true;
  if (const VyrPrtGraphicPrimitiveElt* pUnapplied = FirstUnapplied(*pFilter)) {
    ++ioReport.skippedClasses[pUnapplied->ClassName()];
    return false;
  }
  Box region;
  Frame frame;
  if (!FilterRegion(*pFilter, iElement, iSpace, region)) return true;
  if (!PlaceFrame(iopCairo, region, PictureCount(*pFilter), frame)) return true;
  // The total for the page is checked before any picture is made and then grows by the whole
  // filter's share: three primitives count as five pictures, with the source and its alpha.
  const double pixels = static_cast<double>(frame.width) * frame.height * static_cast<double>(PictureCount(*pFilter));
  if (ioState.pixels + pixels > kVyrPreviewMaxFilterPagePixels) return false;
  ioState.pixels += pixels;
  auto source = std::make_shared<Picture>(frame.width, frame.height);
  if (!source->Usable()) return false;
  cairo_t* pSourceCairo = UserContext(*source, frame);
  // Raised just while the content is drawn, since filtered content that comes back here with the
  // same state has to see the greater depth.
  ++ioState.nesting;
  iDrawElement(pSourceCairo);
  --ioState.nesting;
  cairo_destroy(pSourceCairo);
  cairo_surface_flush(source->pSurface);
  PicturePtr result = FilterRun(*pFilter, iElement, iSpace, frame, source).Run();
  if (!result) return false;
  cairo_save(iopCairo);
  // The frame is in device pixels, so the element's matrix must be out of the way before the
  // source is set and the rectangle is added.
  cairo_identity_matrix(iopCairo);
  cairo_pattern_t* pResult = cairo_pattern_create_for_surface(result->pSurface);
  cairo_matrix_t deviceToPicture;
  cairo_matrix_init_scale(&deviceToPicture, frame.factor, frame.factor);
  cairo_matrix_translate(&deviceToPicture, -frame.x, -frame.y);
  // A pattern matrix leads from the drawing to the picture, the way PlaceFrame went: with a factor
  // of 0.5, a point 10 device pixels right of frame.x reads the picture at 5, which stretches a
  // reduced picture back to full size.
  cairo_pattern_set_matrix(pResult, &deviceToPicture);
  cairo_set_source(iopCairo, pResult);
  cairo_rectangle(iopCairo, frame.x, frame.y, frame.width / frame.factor, frame.height / frame.factor);
  cairo_fill(iopCairo);
  cairo_pattern_destroy(pResult);
  cairo_restore(iopCairo);
  return true;
}
