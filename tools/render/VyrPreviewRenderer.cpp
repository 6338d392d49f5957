#include "VyrPreviewRenderer.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string_view>

#include "VyrPreviewEffects.h"
#include "VyrPreviewFilters.h"
#include "VyrPreviewGeometry.h"
#include "VyrPreviewLinks.h"
#include "VyrPreviewImages.h"
#include "VyrPreviewPaint.h"
#include "VyrPreviewText.h"
#include "VyrPreviewPatterns.h"
#include "core/VyrCheck.h"

namespace {

// What the renderer does with an element of a class that is not a shape.
enum class ElementRole { Container, Definition, Picture };

struct ClassRole {
  const char* className;
  ElementRole role;
};

// Definition containers are drawn where a group uses their content, never
// by themselves.
constexpr ClassRole kClassRoles[] = {
    {"VyrPrtImageElt", ElementRole::Container},  {"VyrPrtGroupElt", ElementRole::Container},
    {"VyrPrtSymbolElt", ElementRole::Container}, {"VyrPrtSwitchElt", ElementRole::Container},
    {"VyrPrtMarkerElt", ElementRole::Container},
    {"VyrPrtDefsElt", ElementRole::Definition}, {"VyrPrtUnusedEffectsElt", ElementRole::Definition},
    // A text draws its own string, then its runs and spans.
    {"VyrPrtTextElt", ElementRole::Container},
    {"VyrPrtPatternElt", ElementRole::Definition},
    {"VyrPrtBitmapImageElt", ElementRole::Picture},
};

const ClassRole* FindClassRole(const VyrPrtGraphicPrimitiveElt& iElement) {
  const std::string_view name = iElement.ClassName();
  for (const ClassRole& row : kClassRoles)
    if (name == row.className) return &row;
  return nullptr;
}

// The state of drawing one root.
struct PreviewDrawing {
  cairo_t* pCairo = nullptr;
  const VyrPrtColourTable* pColours = nullptr;
  VyrPreviewOutlineSpace space;
  VyrPreviewReport* pReport = nullptr;
  int depth = 0;
  int opacityGroups = 0;
  // Opacity of enclosing elements too deeply nested for groups of their own.
  double foldedAlpha = 1.0;
  long drawnCount = 0;
  // Device pixels the page may still touch.
  double workLeft = kVyrPreviewDefaultMaxWork;
  VyrPreviewEffectState effects;
  VyrPreviewTextPen textPen;
  VyrPreviewPatternState patterns;
  VyrPreviewFilterState filters;
};

void DrawElement(PreviewDrawing& ioDrawing, const VyrPrtGraphicPrimitiveElt& iElement);

// The device pixels of a user-space box within the current clip: the
// device box of its corners.
double DeviceArea(cairo_t* iopCairo, double iX1, double iY1, double iX2, double iY2) {
  double clipX1 = 0.0, clipY1 = 0.0, clipX2 = 0.0, clipY2 = 0.0;
  cairo_clip_extents(iopCairo, &clipX1, &clipY1, &clipX2, &clipY2);
  const double x1 = std::max(iX1, clipX1), y1 = std::max(iY1, clipY1);
  const double x2 = std::min(iX2, clipX2), y2 = std::min(iY2, clipY2);
  if (!(x2 > x1 && y2 > y1)) return 0.0;
  double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(iopCairo, &xs[i], &ys[i]);
  const double width = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
  const double height = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
  const double area = width * height;
  return std::isfinite(area) ? area : 0.0;
}

// Takes iPaints paints of the box from the page's work; false, with the
// page marked finished, once the work is spent.
bool ChargeWork(PreviewDrawing& ioDrawing, double iX1, double iY1, double iX2, double iY2, int iPaints = 1) {
  // Every paint costs at least a pixel, so that empty ones are bounded too.
  const double pixels = iPaints * std::max(1.0, DeviceArea(ioDrawing.pCairo, iX1, iY1, iX2, iY2));
  if (pixels <= ioDrawing.workLeft) {
    ioDrawing.workLeft -= pixels;
    return true;
  }
  ioDrawing.workLeft = 0.0;
  ioDrawing.pReport->workSpent = true;
  return false;
}

// Charges a paint over the whole current clip (a group, a mask, a filter).
bool ChargeClip(PreviewDrawing& ioDrawing) {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  cairo_clip_extents(ioDrawing.pCairo, &x1, &y1, &x2, &y2);
  return ChargeWork(ioDrawing, x1, y1, x2, y2);
}

void DrawChildren(PreviewDrawing& ioDrawing, const VyrPrtNodeTreeElt& iContainer) {
  ++ioDrawing.depth;
  for (const auto& child : iContainer.GetChildArray())
    if (child) DrawElement(ioDrawing, *child);
  --ioDrawing.depth;
}

void DrawMaskContent(PreviewDrawing& ioDrawing, cairo_t* iopMaskCairo, const VyrPrtNodeTreeElt& iMask);

void DrawShape(PreviewDrawing& ioDrawing, const VyrPreviewShapeKind& iKind, const VyrPrtBaseShapeElt& iShape) {
  if (!iKind.outline(ioDrawing.pCairo, iShape, ioDrawing.space)) return;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  cairo_path_extents(ioDrawing.pCairo, &x1, &y1, &x2, &y2);
  const int paints = (iKind.takesFill && VyrPreviewDrawsFill(iShape.GetDrawStyle())) +
                     VyrPreviewDrawsStroke(iShape.GetDrawStyle());
  if (!ChargeWork(ioDrawing, x1, y1, x2, y2, std::max(1, paints))) {
    cairo_new_path(ioDrawing.pCairo);
    return;
  }
  // A pattern's tile content is drawn like a mask's, into its own picture.
  const auto drawTile = [&](cairo_t* iopTile, const VyrPrtNodeTreeElt& iPattern) {
    DrawMaskContent(ioDrawing, iopTile, iPattern);
  };
  const bool patterned =
      iKind.takesFill && VyrPreviewFillWithPattern(ioDrawing.pCairo, iShape, ioDrawing.space, ioDrawing.patterns,
                                                   ioDrawing.foldedAlpha, drawTile);
  VyrPreviewPaintOutline(ioDrawing.pCairo, iShape, ioDrawing.pColours, iKind.takesFill && !patterned,
                         ioDrawing.foldedAlpha, [&] {
                           return VyrPreviewStrokeWithPattern(ioDrawing.pCairo, iShape, ioDrawing.space,
                                                              ioDrawing.patterns, ioDrawing.foldedAlpha, drawTile);
                         });
}

// The element's own content, in its own user space.
void DrawContent(PreviewDrawing& ioDrawing, const VyrPrtGraphicPrimitiveElt& iElement,
                 const VyrPreviewShapeKind* ipKind) {
  if (ipKind) DrawShape(ioDrawing, *ipKind, static_cast<const VyrPrtBaseShapeElt&>(iElement));
  else if (const auto* container = VyrDynamicCast<VyrPrtNodeTreeElt>(&iElement)) {
    // A text draws its own string before its runs and spans.
    const auto* text = VyrDynamicCast<VyrPrtTextElt>(&iElement);
    const bool clipped = text && VyrPreviewClipToTextBox(ioDrawing.pCairo, *text);
    if (text)
      VyrPreviewDrawTextString(ioDrawing.pCairo, *text, ioDrawing.pColours, ioDrawing.space, ioDrawing.foldedAlpha,
                               ioDrawing.textPen);
    DrawChildren(ioDrawing, *container);
    if (clipped) cairo_restore(ioDrawing.pCairo);
  }
  else if (const auto* picture = VyrDynamicCast<VyrPrtBitmapImageElt>(&iElement);
           picture && ChargeClip(ioDrawing))
    VyrPreviewDrawBitmapImage(ioDrawing.pCairo, *picture, ioDrawing.space, ioDrawing.foldedAlpha);
}

// An element below full opacity is drawn off-screen and composited with
// its opacity, so that its overlapping parts (a fill under its stroke,
// children of a group) do not show through one another.
void DrawWithOpacity(PreviewDrawing& ioDrawing, const VyrPrtGraphicPrimitiveElt& iElement,
                     const VyrPreviewShapeKind* ipKind) {
  const double opacity = iElement.GetOpacity() / 255.0;
  if (iElement.GetOpacity() == 255) {
    DrawContent(ioDrawing, iElement, ipKind);
  } else if (ioDrawing.opacityGroups < kVyrPreviewMaxOpacityGroups && ChargeClip(ioDrawing)) {
    ++ioDrawing.opacityGroups;
    cairo_push_group(ioDrawing.pCairo);
    DrawContent(ioDrawing, iElement, ipKind);
    cairo_pop_group_to_source(ioDrawing.pCairo);
    cairo_paint_with_alpha(ioDrawing.pCairo, opacity);
    --ioDrawing.opacityGroups;
  } else {
    const double saved = ioDrawing.foldedAlpha;
    ioDrawing.foldedAlpha *= opacity;
    DrawContent(ioDrawing, iElement, ipKind);
    ioDrawing.foldedAlpha = saved;
  }
}

// A mask's content is drawn into the mask's own picture, at full opacity.
void DrawMaskContent(PreviewDrawing& ioDrawing, cairo_t* iopMaskCairo, const VyrPrtNodeTreeElt& iMask) {
  cairo_t* const pSavedCairo = ioDrawing.pCairo;
  const double savedAlpha = ioDrawing.foldedAlpha;
  ioDrawing.pCairo = iopMaskCairo;
  ioDrawing.foldedAlpha = 1.0;
  DrawChildren(ioDrawing, iMask);
  ioDrawing.pCairo = pSavedCairo;
  ioDrawing.foldedAlpha = savedAlpha;
}

void DrawThroughEffects(PreviewDrawing& ioDrawing, const VyrPrtGraphicPrimitiveElt& iElement,
                        const VyrPreviewShapeKind* ipKind) {
  auto drawInto = [&](cairo_t* iopSourceCairo) {
    cairo_t* const pSavedCairo = ioDrawing.pCairo;
    ioDrawing.pCairo = iopSourceCairo;
    DrawWithOpacity(ioDrawing, iElement, ipKind);
    ioDrawing.pCairo = pSavedCairo;
  };
  // The filter comes first; clip path and mask act on its result.
  auto drawElement = [&] {
    if (!VyrPreviewDrawWithFilter(ioDrawing.pCairo, iElement, ioDrawing.space, ioDrawing.filters, *ioDrawing.pReport,
                                  drawInto))
      DrawWithOpacity(ioDrawing, iElement, ipKind);
  };
  auto drawMask = [&](cairo_t* iopMaskCairo, const VyrPrtNodeTreeElt& iMask) {
    if (ChargeClip(ioDrawing)) DrawMaskContent(ioDrawing, iopMaskCairo, iMask);
  };
  if (!VyrPreviewDrawWithEffects(ioDrawing.pCairo, iElement, ioDrawing.space, ioDrawing.effects, drawElement, drawMask))
    drawElement();
}

void DrawElement(PreviewDrawing& ioDrawing, const VyrPrtGraphicPrimitiveElt& iElement) {
  VyrPreviewReport& report = *ioDrawing.pReport;
  if (ioDrawing.depth > kVyrPreviewMaxDepth || ioDrawing.drawnCount >= kVyrPreviewMaxElements) {
    report.stoppedEarly = true;
    return;
  }
  if (report.workSpent && ioDrawing.workLeft <= 0.0) return;
  ++ioDrawing.drawnCount;
  const VyrPreviewShapeKind* kind = VyrPreviewFindShapeKind(iElement);
  const ClassRole* role = kind ? nullptr : FindClassRole(iElement);
  if (!kind && !role) {
    ++report.skippedClasses[iElement.ClassName()];
    return;
  }
  if (role && role->role == ElementRole::Definition) return;
  if (iElement.GetVisibility() == 0 || iElement.GetOpacity() == 0) return;

  cairo_save(ioDrawing.pCairo);
  if (VyrPreviewTransform(ioDrawing.pCairo, VyrPreviewToCairo(iElement.GetTransformAttributes().GetMatrix())))
    DrawThroughEffects(ioDrawing, iElement, kind);
  cairo_restore(ioDrawing.pCairo);
}

// The factor (at most 1) that brings a page of the given device size within
// the side bound and iMaxArea once rounded up to whole units. A page
// shrunk by g / longest side is at most (a g + 1) by (b g + 1) units, with a
// and b the sides relative to the longest; g is the root of
// a b g^2 + (a + b) g + 1 = iMaxArea, written in the form that stays exact
// when one side is tiny, and at most the side bound less one.
double ShrinkFactor(double iWidth, double iHeight, double iMaxArea) {
  const double wide = std::ceil(iWidth), high = std::ceil(iHeight);
  if (wide <= kVyrPreviewMaxPageSide && high <= kVyrPreviewMaxPageSide && wide * high <= iMaxArea) return 1.0;
  const double longest = std::max(iWidth, iHeight);
  const double a = iWidth / longest, b = iHeight / longest;
  double g = kVyrPreviewMaxPageSide - 1.0;
  if (std::isfinite(iMaxArea)) {
    const double sum = a + b;
    g = std::min(g, 2.0 * (iMaxArea - 1.0) / (sum + std::sqrt(sum * sum + 4.0 * a * b * (iMaxArea - 1.0))));
  }
  return std::min(1.0, g / longest);
}

// Model to page: relative to the origin, through the root's matrix, turned
// back to y-down when the model is y-up (the top of the page is then at
// origin y plus height), scaled.
cairo_matrix_t PageMatrix(const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions) {
  const VyrMathPoint2D& origin = iRoot.GetOrigin();
  const VyrMath2x2Matrix& rootMatrix = iRoot.GetMatrix();
  cairo_matrix_t page;
  cairo_matrix_init_scale(&page, iOptions.scale, iOptions.scale);
  if (iOptions.yUp) {
    cairo_matrix_translate(&page, 0.0, iRoot.GetSize().y);
    cairo_matrix_scale(&page, 1.0, -1.0);
  }
  cairo_matrix_t linear;
  cairo_matrix_init(&linear, rootMatrix.m11, rootMatrix.m21, rootMatrix.m12, rootMatrix.m22, 0.0, 0.0);
  cairo_matrix_multiply(&page, &linear, &page);
  cairo_matrix_translate(&page, -origin.x, -origin.y);
  return page;
}

// The page of a root, fitted to the bounds, with the options that draw at
// its scale; a page drawn smaller than asked is noted in the report.
bool PlacePage(const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions, double iMaxArea,
               VyrPreviewPage& oPage, VyrPreviewOptions& oOptions, VyrPreviewReport& ioReport) {
  if (!VyrPreviewFitPage(iRoot, iOptions, iMaxArea, oPage)) return false;
  oOptions = iOptions;
  oOptions.scale = oPage.scale;
  if (oPage.scaledDown) {
    ++ioReport.scaledDownPages;
    ioReport.lastScaledDown = oPage;
  }
  return true;
}

cairo_surface_t* RenderImageSurface(const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions,
                                    VyrPreviewReport& ioReport) {
  VyrPreviewPage page;
  VyrPreviewOptions options;
  if (!VYR_CHECK(PlacePage(iRoot, iOptions, iOptions.maxPixels, page, options, ioReport))) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(page.width)), static_cast<int>(std::ceil(page.height)));
  if (!VYR_CHECK(cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cairo = cairo_create(surface);
  VyrDrawPreview(cairo, iRoot, options, ioReport);
  // A context in error has dropped everything drawn after the error: that
  // is a fault of the renderer, never a page to show.
  const bool drawn = VYR_CHECK(cairo_status(cairo) == CAIRO_STATUS_SUCCESS);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  if (!drawn) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

std::uint8_t Unpremultiply(std::uint8_t iValue, std::uint8_t iAlpha) {
  return iAlpha == 0 ? 0 : static_cast<std::uint8_t>((iValue * 255 + iAlpha / 2) / iAlpha);
}

}  // namespace

int VyrPreviewReport::SkippedElementCount() const {
  int count = 0;
  for (const auto& [name, classCount] : skippedClasses) count += classCount;
  return count;
}

bool VyrPreviewFitPage(const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions, double iMaxArea,
                       VyrPreviewPage& oPage) {
  const double scale = iOptions.scale;
  const double width = iRoot.GetSize().x * scale, height = iRoot.GetSize().y * scale;
  auto positive = [](double iValue) { return iValue > 0.0 && std::isfinite(iValue); };
  if (!positive(width) || !positive(height)) return false;
  const double maxArea = std::max(1.0, iMaxArea);
  const double factor = ShrinkFactor(width, height, maxArea);
  if (factor >= 1.0) {
    oPage = {width, height, scale, false};
    return true;
  }
  const VyrPreviewPage page{width * factor, height * factor, scale * factor, true};
  if (!positive(page.width) || !positive(page.height) || !positive(page.scale)) return false;
  oPage = page;
  return true;
}

void VyrDrawPreview(cairo_t* iopCairo, const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions,
                    VyrPreviewReport& ioReport) {
  if (!VYR_CHECK(iopCairo)) return;
  cairo_save(iopCairo);
  if (iOptions.hasBackground) {
    cairo_set_source_rgba(iopCairo, iOptions.background[0], iOptions.background[1], iOptions.background[2],
                          iOptions.background[3]);
    cairo_paint(iopCairo);
  }
  if (VyrPreviewTransform(iopCairo, PageMatrix(iRoot, iOptions))) {
    PreviewDrawing drawing;
    drawing.pCairo = iopCairo;
    drawing.pColours = iRoot.GetColorTable();
    drawing.space.yUp = iOptions.yUp;
    // The bound on arcs, for any context, stays within the largest page.
    const double side = std::max(iRoot.GetSize().x, iRoot.GetSize().y) * iOptions.scale;
    drawing.space.pageSide =
        std::isfinite(side) ? std::clamp(side, 1.0, kVyrPreviewMaxPageSide) : kVyrPreviewMaxPageSide;
    drawing.pReport = &ioReport;
    drawing.patterns.turnHeight = iRoot.GetOrigin().y + iRoot.GetSize().y;
    drawing.workLeft = iOptions.maxWork;
    DrawElement(drawing, iRoot);
    ioReport.averagedPatterns += drawing.patterns.averaged;
    VyrPreviewWriteLinks(iopCairo, iRoot);
  }
  cairo_restore(iopCairo);
}

VyrPreviewPixels::Pixel VyrPreviewPixels::At(int iX, int iY) const {
  if (iX < 0 || iY < 0 || iX >= width || iY >= height) return {};
  const std::size_t at = (static_cast<std::size_t>(iY) * static_cast<std::size_t>(width) + iX) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void VyrPreviewReadSurface(cairo_surface_t* iopSurface, VyrPreviewPixels& oPixels) {
  cairo_surface_flush(iopSurface);
  const int width = cairo_image_surface_get_width(iopSurface), height = cairo_image_surface_get_height(iopSurface);
  const int stride = cairo_image_surface_get_stride(iopSurface);
  const unsigned char* data = cairo_image_surface_get_data(iopSurface);
  oPixels.width = width;
  oPixels.height = height;
  oPixels.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  std::size_t out = 0;
  for (int y = 0; y < height; ++y) {
    // ARGB32 pixels are native-endian 32-bit words with premultiplied colour.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t word = row[x];
      const auto alpha = static_cast<std::uint8_t>(word >> 24);
      oPixels.rgba[out++] = Unpremultiply(static_cast<std::uint8_t>(word >> 16), alpha);
      oPixels.rgba[out++] = Unpremultiply(static_cast<std::uint8_t>(word >> 8), alpha);
      oPixels.rgba[out++] = Unpremultiply(static_cast<std::uint8_t>(word), alpha);
      oPixels.rgba[out++] = alpha;
    }
  }
}

bool VyrRenderPreviewPixels(const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions,
                            VyrPreviewPixels& oPixels, VyrPreviewReport& ioReport) {
  cairo_surface_t* surface = RenderImageSurface(iRoot, iOptions, ioReport);
  if (!surface) return false;
  VyrPreviewReadSurface(surface, oPixels);
  cairo_surface_destroy(surface);
  return true;
}

namespace {

// A sink as cairo's write callback.
cairo_status_t WriteToSink(void* ipClosure, const unsigned char* ipData, unsigned int iLength) {
  const auto& sink = *static_cast<const VyrPreviewSink*>(ipClosure);
  return sink(ipData, iLength) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// A sink appending to a file; the file is opened on the first bytes, so a
// drawing that fails before any output leaves no file behind.
struct FileSink {
  explicit FileSink(const std::string& iPath) : path(iPath) {}
  ~FileSink() {
    if (file) std::fclose(file);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool Write(const unsigned char* ipData, std::size_t iLength) {
    if (!file) file = std::fopen(path.c_str(), "wb");
    return file && std::fwrite(ipData, 1, iLength, file) == iLength;
  }
  // Closes the file: false when writing or closing failed.
  bool Close() {
    if (!file) return false;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return closed;
  }

  std::string path;
  std::FILE* file = nullptr;
};

int WriteToFile(const std::string& iPath,
                const std::function<int(const VyrPreviewSink&)>& iWrite) {
  FileSink file(iPath);
  const VyrPreviewSink sink = [&file](const unsigned char* ipData, std::size_t iLength) {
    return file.Write(ipData, iLength);
  };
  const int written = iWrite(sink);
  const bool closed = file.Close();
  return written == 0 && VYR_CHECK(closed) ? 0 : -1;
}

}  // namespace

int VyrWritePreviewPng(const VyrPrtModel& iModel, const VyrPreviewSink& iSink, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport) {
  const VyrPrtImageElt* pFirstRoot = iModel.GetImageElt(0);
  if (!VYR_CHECK(pFirstRoot)) return -1;
  cairo_surface_t* surface = RenderImageSurface(*pFirstRoot, iOptions, ioReport);
  if (!surface) return -1;
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface, WriteToSink, const_cast<VyrPreviewSink*>(&iSink));
  cairo_surface_destroy(surface);
  return VYR_CHECK(status == CAIRO_STATUS_SUCCESS) ? 0 : -1;
}

int VyrWritePreviewPdf(const VyrPrtModel& iModel, const VyrPreviewSink& iSink, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport) {
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;
  int pageCount = 0;
  for (int i = 0; i < iModel.GetImageCount(); ++i) {
    const VyrPrtImageElt* root = iModel.GetImageElt(i);
    VyrPreviewPage page;
    VyrPreviewOptions options;
    if (!root || !PlacePage(*root, iOptions, std::numeric_limits<double>::infinity(), page, options, ioReport)) {
      ++ioReport.skippedPages;
      continue;
    }
    if (!surface) {
      surface = cairo_pdf_surface_create_for_stream(WriteToSink, const_cast<VyrPreviewSink*>(&iSink), page.width,
                                                    page.height);
      cairo = cairo_create(surface);
    }
    cairo_pdf_surface_set_size(surface, page.width, page.height);
    VyrDrawPreview(cairo, *root, options, ioReport);
    cairo_show_page(cairo);
    ++pageCount;
  }
  if (!VYR_CHECK(pageCount > 0)) return -1;
  cairo_destroy(cairo);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return VYR_CHECK(status == CAIRO_STATUS_SUCCESS) ? 0 : -1;
}

int VyrWritePreviewPng(const VyrPrtModel& iModel, const std::string& iPath, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport) {
  return WriteToFile(iPath, [&](const VyrPreviewSink& iSink) {
    return VyrWritePreviewPng(iModel, iSink, iOptions, ioReport);
  });
}

int VyrWritePreviewPdf(const VyrPrtModel& iModel, const std::string& iPath, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport) {
  return WriteToFile(iPath, [&](const VyrPreviewSink& iSink) {
    return VyrWritePreviewPdf(iModel, iSink, iOptions, ioReport);
  });
}
