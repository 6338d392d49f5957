#pragma once
// The preview renderer: draws the roots of a print model with cairo, to an
// image, a PNG file or the pages of a PDF file. It lives beside the
// interpreter, never inside it; the model is only read.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/VyrPrintModel.h"

/// Limits that keep a hostile model from exhausting the process: the depth
/// of containers followed, the elements drawn per root (a definition used
/// from many places counts each time), the nesting of opacity groups drawn
/// off-screen (deeper ones fold their opacity into the paint), a page side
/// and the default pixel count of an image (8192 x 8192, 64 megapixels).
constexpr int kVyrPreviewMaxDepth = 1024;
constexpr long kVyrPreviewMaxElements = 1000000;
constexpr int kVyrPreviewMaxOpacityGroups = 16;
constexpr double kVyrPreviewMaxPageSide = 16384.0;
constexpr double kVyrPreviewDefaultMaxPixels = 8192.0 * 8192.0;
/// The default work bound of one page: device pixels touched by its fills,
/// strokes, pictures, opacity groups, masks and filters (each element's box
/// within the clip, counted per paint), 2^32.
constexpr double kVyrPreviewDefaultMaxWork = 4294967296.0;

/// How a root is put on the device.
struct VyrPreviewOptions {
  /// Device units (pixels for images, points for PDF) per model unit; default 1.
  double scale = 1.0;
  /// True (the default) when the model was built with the vertical turn, so
  /// that its y axis points up; false for a model built without it.
  bool yUp = true;
  /// Painted under the drawing when set; by default the page stays
  /// transparent (images) or blank (PDF).
  bool hasBackground = false;
  double background[4] = {1.0, 1.0, 1.0, 1.0};  ///< red, green, blue, alpha, 0 to 1
  /// The most pixels an image may have (default kVyrPreviewDefaultMaxPixels,
  /// at least 1 is used); a larger one is drawn at a lower scale that fits.
  /// PDF pages are bound by their side only.
  double maxPixels = kVyrPreviewDefaultMaxPixels;
  /// The work bound of each page (default kVyrPreviewDefaultMaxWork): past
  /// it the page is finished without the elements left.
  double maxWork = kVyrPreviewDefaultMaxWork;
};

/// The page of a root on the device.
struct VyrPreviewPage {
  double width = 0.0, height = 0.0;  ///< device units
  double scale = 0.0;                ///< device units per model unit
  bool scaledDown = false;           ///< true when scale is below the asked one
};

/// What a drawing left out.
struct VyrPreviewReport {
  /// Elements of classes the renderer does not draw, counted by class name.
  std::map<std::string, int> skippedClasses;
  /// Roots left out of a PDF because their size gives no page.
  int skippedPages = 0;
  /// Pages drawn at a lower scale than asked to fit the bounds, and the
  /// last of them.
  int scaledDownPages = 0;
  VyrPreviewPage lastScaledDown;
  /// True when the drawing stopped early: nesting deeper than
  /// kVyrPreviewMaxDepth or more than kVyrPreviewMaxElements elements drawn.
  bool stoppedEarly = false;
  /// True when a page reached its work bound (VyrPreviewOptions::maxWork)
  /// and was finished without the rest of its elements.
  bool workSpent = false;
  /// Pattern fills drawn as their tile's mean colour (tiles smaller than a
  /// device pixel).
  int averagedPatterns = 0;

  int SkippedElementCount() const;
};

/// The page of a root: its size times the scale, or, when that has a side
/// over kVyrPreviewMaxPageSide or more than iMaxArea device units when
/// rounded up to whole units, a lower scale that fits both bounds (the
/// largest one, within a unit on each side). False when the root's size is not positive and finite or the
/// page shrinks to nothing.
bool VyrPreviewFitPage(const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions, double iMaxArea,
                       VyrPreviewPage& oPage);

/// Draws the root on a context whose user space is the page: origin at its
/// top left, y down, one unit per device unit. The context's state is kept.
/// The root's origin and size select the page's part of the model; its
/// matrix acts on the content about the origin.
void VyrDrawPreview(cairo_t* iopCairo, const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions,
                    VyrPreviewReport& ioReport);

/// A rendered image as straight (not premultiplied) RGBA bytes, row by row.
struct VyrPreviewPixels {
  struct Pixel {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Pixel&) const = default;
  };
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  /// The pixel at column iX, row iY; transparent black outside the image.
  Pixel At(int iX, int iY) const;
};

/// Renders the root to pixels, the page size rounded up to whole pixels and
/// fitted to iOptions.maxPixels. False when the root gives no page, the
/// image cannot be made or cairo failed while drawing (after a failed
/// check).
bool VyrRenderPreviewPixels(const VyrPrtImageElt& iRoot, const VyrPreviewOptions& iOptions,
                            VyrPreviewPixels& oPixels, VyrPreviewReport& ioReport);

/// Reads an ARGB32 image surface as straight RGBA pixels.
void VyrPreviewReadSurface(cairo_surface_t* iopSurface, VyrPreviewPixels& oPixels);

/// Receives the bytes of a picture as they are made; false stops the
/// writing (the picture then fails).
using VyrPreviewSink = std::function<bool(const unsigned char* ipData, std::size_t iLength)>;

/// Writes the model's first root as PNG bytes to the sink. 0, or -1 after a
/// failed check: no root, no page, the sink refused the bytes.
int VyrWritePreviewPng(const VyrPrtModel& iModel, const VyrPreviewSink& iSink, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport);

/// Writes every root as one page of a PDF document to the sink, each page
/// the size of its root. 0, or -1 after a failed check: no root gives a
/// page, the sink refused the bytes.
int VyrWritePreviewPdf(const VyrPrtModel& iModel, const VyrPreviewSink& iSink, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport);

/// Writes the model's first root as a PNG file. 0, or -1 after a failed
/// check: no root, no page, the file not written.
int VyrWritePreviewPng(const VyrPrtModel& iModel, const std::string& iPath, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport);

/// Writes every root as one page of a PDF file, each page the size of its
/// root. 0, or -1 after a failed check: no root gives a page, the file not
/// written.
int VyrWritePreviewPdf(const VyrPrtModel& iModel, const std::string& iPath, const VyrPreviewOptions& iOptions,
                       VyrPreviewReport& ioReport);
