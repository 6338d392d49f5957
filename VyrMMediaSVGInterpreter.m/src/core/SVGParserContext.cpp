/*
 * Sets up, resets and restores the state that one root parse hands from element to element.
 * ResetDocumentState gives the inherited style its starting values, while ResetToUnsetDefaults
 * replaces most of it with unset markers for a definition's content. A snapshot copies the
 * inherited fields when made and writes them back when destroyed, so changes in between last only
 * for its scope. Nested snapshots must therefore end in reverse order of creation, and the context
 * must outlive them.
 */
#include "core/SVGParserContext.h"

#include "core/SVGBudget.h"
#include "interpreter/SVGStatistics.h"
#include "system/VyrDesktop.h"

namespace {

// A shared record is held without ownership (an empty owner: no count, no
// allocation); only a context on its own allocates one.
template <class T>
std::shared_ptr<T> SharedOrOwn(T* iopShared) {
  // The pointer tests true although its use count is 0, so the caller must keep the shared record
  // alive longer than the context and every copy of this pointer.
  return iopShared ? std::shared_ptr<T>(std::shared_ptr<void>(), iopShared) : std::make_shared<T>();
}

}  // namespace

SVGParserContext::SVGParserContext(SVGBudget* iopBudget, SVGDocumentElements* iopElements)
    : budget(SharedOrOwn(iopBudget)), documentElements(SharedOrOwn(iopElements)) {
  // The right and bottom edges serve as width and height, replacing the 1200 by 800 of the member
  // initialisers.
  VyrRect desktop = VyrGetDesktopWindowRect();
  viewportWidth = static_cast<double>(desktop.right);
  viewportHeight = static_cast<double>(desktop.bottom);
}

void SVGParserContext::AttachStatistics(SVGStatistics* iopStatistics) {
  statistics = iopStatistics;
  // Attaching a record again loses its counts; null detaches the present one.
  if (statistics) statistics->Zero();
}

// The height in force must be read before SetHeight unsets it. With a current height of 20,
// definitionTextHeight becomes 20, and a nested call finds the height unset and keeps 20. Marker
// references, current colour indices and the two visibility flags stay as they are.
int SVGParserContext::ResetToUnsetDefaults() {
  // Nested definitions find the height unset already and keep the outer one.
  definitionTextHeight = TextHeightInForce();
  drawStyle = 6;
  using Stroke = VyrPrtStrokeAttributes;
  currentStroke.SetStrokeColorIndex(Stroke::kUnsetColorIndex);
  currentStroke.StrokeOpacity().SetUnset();
  currentStroke.SetStrokeType(Stroke::kUnsetType);
  currentStroke.SetStrokeWidth(Stroke::kUnsetWidth);
  currentStroke.SetStrokeStyle(Stroke::kUnsetStyle);
  currentStroke.SetStrokeCap(Stroke::kUnsetCap);
  currentStroke.SetStrokeJoin(Stroke::kUnsetJoin);
  using Fill = VyrPrtFillAttributes;
  currentFill.SetFillStyle(Fill::kUnsetStyle);
  currentFill.SetFillRule(Fill::kUnsetRule);
  currentFill.SetFillColorIndex(Fill::kUnsetColorIndex);
  // Unset like the stroke's, so that a definition takes the fill opacity
  // of the place that references it, as the same content written there would.
  currentFill.FillOpacity().SetUnset();
  using Text = VyrPrtTextAttributes;
  currentText.SetFont(nullptr);
  currentText.SetWeight(Text::kUnsetWeight);
  currentText.SetHeight(Text::kUnsetHeight);
  currentText.SetAnchor(Text::kUnsetAnchor);
  currentText.SetSlant(Text::kUnsetSlant);
  currentText.SetDirection(Text::kUnsetDirection);
  currentText.SetExtraSpacing(Text::kUnsetExtraSpacing);
  currentText.SetExpansion(Text::kUnsetExpansion);
  currentText.SetWritingMode(Text::kUnsetWritingMode);
  return 1;
}

// Viewport, budget, statistics and the filter, clip path and mask lists are not touched, so a
// context used again carries them over.
void SVGParserContext::ResetDocumentState() {
  defsList.Clear();
  strokeCurrentColorIndex = 0;
  fillCurrentColorIndex = 0;
  currentMarkerStart.Clear();
  currentMarkerMid.Clear();
  currentMarkerEnd.Clear();
  drawStyle = 6;
  currentStroke = VyrPrtStrokeAttributes();
  currentFill = VyrPrtFillAttributes();
  currentText = VyrPrtTextAttributes();
  currentText.SetHeight(VyrPrtTextAttributes::kDefaultHeight);
  definitionTextHeight = VyrPrtTextAttributes::kDefaultHeight;
  displayNone = false;
  visibilityHidden = false;
}

double SVGParserContext::TextHeightInForce() const {
  double height = currentText.GetHeight();
  // Exact comparison of doubles works here because the unset height is a stored marker, not a
  // computed value.
  return height == VyrPrtTextAttributes::kUnsetHeight ? definitionTextHeight : height;
}

namespace {

bool HasNoMarkers(const SVGParserContext& iContext) {
  return iContext.currentMarkerStart.IsEmpty() && iContext.currentMarkerMid.IsEmpty() &&
         iContext.currentMarkerEnd.IsEmpty();
}

}  // namespace

// Definitions added to the context meanwhile are not part of the copy, so they survive the
// restore.
SVGStyleSnapshot::SVGStyleSnapshot(SVGParserContext& ioContext)
    : _context(ioContext),
      _strokeCurrentColorIndex(ioContext.strokeCurrentColorIndex),
      _fillCurrentColorIndex(ioContext.fillCurrentColorIndex),
      _drawStyle(ioContext.drawStyle),
      _stroke(ioContext.currentStroke),
      _fill(ioContext.currentFill),
      _text(ioContext.currentText),
      _definitionTextHeight(ioContext.definitionTextHeight),
      _displayNone(ioContext.displayNone),
      _visibilityHidden(ioContext.visibilityHidden) {
  // One marker in force is enough to copy all three.
  if (!HasNoMarkers(ioContext))
    _markers.emplace(Markers{ioContext.currentMarkerStart, ioContext.currentMarkerMid, ioContext.currentMarkerEnd});
}

SVGStyleSnapshot::~SVGStyleSnapshot() {
  _context.strokeCurrentColorIndex = _strokeCurrentColorIndex;
  _context.fillCurrentColorIndex = _fillCurrentColorIndex;
  // No saved markers means all three were empty at construction; a handler may have set some
  // since, so they still need clearing.
  if (!_markers) {
    _context.currentMarkerStart.Str().clear();
    _context.currentMarkerMid.Str().clear();
    _context.currentMarkerEnd.Str().clear();
  } else {
    _context.currentMarkerStart = std::move(_markers->start);
    _context.currentMarkerMid = std::move(_markers->mid);
    _context.currentMarkerEnd = std::move(_markers->end);
  }
  _context.drawStyle = _drawStyle;
  _context.currentStroke = std::move(_stroke);
  _context.currentFill = std::move(_fill);
  _context.currentText = std::move(_text);
  _context.definitionTextHeight = _definitionTextHeight;
  _context.displayNone = _displayNone;
  _context.visibilityHidden = _visibilityHidden;
}
