#pragma once
// The per-root parser state that every element handler receives.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"
#include "colour/VyrPrtColorProfileManager.h"
#include "core/SVGDefinitionIndex.h"
#include "core/SVGDispatch.h"
#include "VyrMMediaSVGInterpreter.h"
#include "model/VyrPrintModel.h"

struct SVGStatistics;
struct SVGBudget;

/// A string hash that also takes views, so that a table keyed by strings
/// is searched without making one.
struct SVGStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view iText) const { return std::hash<std::string_view>{}(iText); }
};

/// One root parse's mutable record: the model being filled, the viewport,
/// the inherited style state and the lists of definitions made so far.
/// Handlers save the inherited fields on entry and restore them on exit
/// (see SVGStyleSnapshot), so an element's changes reach only its children.
struct SVGParserContext {
  /// iopBudget: the budgets of the whole document, shared with the other
  /// roots' contexts and not owned. Without it the context makes its own,
  /// of the default limits. iopElements likewise: the document's elements
  /// by identifier, shared with the other roots, else the context's own.
  explicit SVGParserContext(SVGBudget* iopBudget = nullptr, SVGDocumentElements* iopElements = nullptr);

  VyrPrtModel* model = nullptr;
  VyrPrtImageElt* _pImageElt = nullptr;
  double viewportWidth = 1200.0;
  double viewportHeight = 800.0;
  std::uint32_t strokeCurrentColorIndex = 0;
  std::uint32_t fillCurrentColorIndex = 0;
  VyrUnicodeString currentMarkerStart;
  VyrUnicodeString currentMarkerMid;
  VyrUnicodeString currentMarkerEnd;
  int drawStyle = 6;
  VyrPrtStrokeAttributes currentStroke;
  VyrPrtFillAttributes currentFill;
  VyrPrtTextAttributes currentText;
  // The lists keep their elements alive for the length of the parse; the
  // tree itself belongs to the model.
  SVGDefinitionIndex defsList;
  VyrUnicodeString currentPath;
  bool clockwiseRef = true;
  bool keepImageOrigin = false;
  /// Which files bitmap images may load (the interpreter's setting).
  VyrSVGResourcePolicy resourcePolicy = VyrSVGResourcePolicy::Any;
  SVGStatistics* statistics = nullptr;
  std::vector<VyrSmartPtr<VyrPrtFilterContainerElt>> filterList;
  std::vector<VyrSmartPtr<VyrPrtClipPathElt>> clipPathList;
  std::vector<VyrSmartPtr<VyrPrtMaskElt>> maskList;
  int insideClipPath = 0;
  /// The text height em and ex lengths use while the current one is unset:
  /// the height in force where the enclosing definition stands.
  double definitionTextHeight = VyrPrtTextAttributes::kDefaultHeight;
  /// Set below an element with display "none": nothing in its subtree is
  /// painted, whatever paint the descendants state.
  bool displayNone = false;
  /// The "visibility" in force is "hidden" or "collapse": set by an
  /// element that hides, cleared by one that is "visible" again.
  bool visibilityHidden = false;
  /// Made by the first colour profile a document declares.
  VyrSmartPtr<VyrPrtColorProfileManager> colorProfileManager;
  /// Depth of element nesting below the root, guarded by the dispatch.
  int nestingDepth = 0;
  /// The budgets of the whole document, shared with the other roots'
  /// contexts; a context made on its own gets one with the default limits.
  std::shared_ptr<SVGBudget> budget;
  /// The dispatch chain children go through; tests put recording chains here.
  std::span<const SVGDispatchEntry> dispatchChain = SVGDefaultDispatchChain();
  /// The width and height a use gives the svg it instantiates (0: none),
  /// taken and cleared by that svg's handler.
  double useViewportWidth = 0.0;
  double useViewportHeight = 0.0;
  /// Definitions referenced under the inherited paint they were defined
  /// with, each with the completed copy every such reference shares; the
  /// definitions themselves stay as written.
  struct CompletedDefinition {
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> definition;
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> completed;
  };
  std::unordered_map<const VyrPrtGraphicPrimitiveElt*, CompletedDefinition> completedDefinitions;
  /// The document's elements by identifier (the first of each wins), shared
  /// with the other roots' contexts like the budget.
  std::shared_ptr<SVGDocumentElements> documentElements;
  /// The root's DOM element: lookups that start from no element of their
  /// own (a paint or marker reference) index the document from it.
  VyrIDOMElement_var rootElement;
  /// Paint servers and markers interpreted from the document before the
  /// walk reached them, by identifier: each is interpreted once and kept
  /// for every later lookup (also past the viewport it stands in), and the
  /// walk passes over it when it gets there.
  struct DocumentDefinition {
    VyrIDOMElement_var element;
    VyrSmartPtr<VyrPrtDefsElt> container;
    VyrPrtGraphicPrimitiveElt* definition = nullptr;  // held by the container
    bool inProgress = true;
  };
  std::unordered_map<std::string, DocumentDefinition, SVGStringHash, std::equal_to<>> definitionsFromDocument;
  /// The region of each mask, as its attributes give it, the document's
  /// way up: fractions of the box of the element using it, or user-space
  /// lengths.
  struct MaskRegion {
    bool inBox = true;
    double x = -0.1, y = -0.1, width = 1.2, height = 1.2;
  };
  std::unordered_map<const VyrPrtMaskElt*, MaskRegion> maskRegions;
  /// Patterns whose tile or content is in bounding-box units, by
  /// identifier: the "xlink:href" chain their layout is read from and their
  /// "patternTransform", to place a copy on each shape they fill.
  struct PatternInBoxUnits {
    std::vector<VyrIDOMElement_var> chain;
    VyrPrtTransformAttributes patternTransform;
  };
  std::unordered_map<std::string, PatternInBoxUnits, SVGStringHash, std::equal_to<>> patternsInBoxUnits;
  /// Identifiers of the elements uses are instantiating from the document,
  /// innermost last: a use inside one of them must not instantiate it again.
  std::vector<std::string> instantiatingIds;
  /// The user's language tag conditional processing compares with: the
  /// host's when it set one, else found from the user's locale on first use.
  VyrUnicodeString userLanguage;
  bool userLanguageKnown = false;

  /// Stores the record and zeroes its counters.
  void AttachStatistics(SVGStatistics* iopStatistics);
  /// Puts the inherited values back to the markers meaning "nothing given"
  /// (used by definition containers). Answers 1.
  int ResetToUnsetDefaults();
  /// The per-document reset done at the start of a root parse.
  void ResetDocumentState();
  /// The text height em and ex lengths are relative to: the current one,
  /// or the definition's when the current one is unset.
  double TextHeightInForce() const;
};

/// The inherited fields a handler may change, saved on construction and put
/// back on destruction so that no exit path can forget the restore.
class SVGStyleSnapshot {
public:
  explicit SVGStyleSnapshot(SVGParserContext& ioContext);
  ~SVGStyleSnapshot();
  SVGStyleSnapshot(const SVGStyleSnapshot&) = delete;
  SVGStyleSnapshot& operator=(const SVGStyleSnapshot&) = delete;

private:
  SVGParserContext& _context;
  std::uint32_t _strokeCurrentColorIndex;
  std::uint32_t _fillCurrentColorIndex;
  // Most elements inherit no marker: then nothing is copied (nor made or
  // let go), and the restore empties the three references.
  struct Markers {
    VyrUnicodeString start, mid, end;
  };
  std::optional<Markers> _markers;
  int _drawStyle;
  VyrPrtStrokeAttributes _stroke;
  VyrPrtFillAttributes _fill;
  VyrPrtTextAttributes _text;
  double _definitionTextHeight;
  bool _displayNone;
  bool _visibilityHidden;
};

/// Sets the context's vertical turn for as long as it lives and puts the
/// former one back: what is read meanwhile keeps the orientation chosen
/// (a unit box is read the document's way up, whatever the axis).
class SVGAxisTurnOverride {
public:
  SVGAxisTurnOverride(SVGParserContext& ioContext, bool iTurn)
      : _context(ioContext), _former(ioContext.clockwiseRef) {
    _context.clockwiseRef = iTurn;
  }
  ~SVGAxisTurnOverride() { _context.clockwiseRef = _former; }
  SVGAxisTurnOverride(const SVGAxisTurnOverride&) = delete;
  SVGAxisTurnOverride& operator=(const SVGAxisTurnOverride&) = delete;

private:
  SVGParserContext& _context;
  bool _former;
};

/// Runs the document root parse: builds the root image element of one `svg`
/// root in the model. Answers 0 (or the last child's result), -1 on failure.
int SVGParseDocumentRoot(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtModel* iprModel);
