#pragma once
// The exported entry class of the SVG interpreter module.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/VyrTypes.h"
#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"
#include "VyrSVGExport.h"
#include "VyrSVGVersion.h"

class VyrPrintInputStream;
class VyrPrtModel;
class VyrPrintTransformation;
class VyrPrintSVGTransformation;
struct SVGStatistics;
struct SVGBudget;
struct SVGDocumentElements;

/// The budgets of one Interpret call, shared by every `svg` root of the
/// document. Past any of them the rest of the document is skipped: the
/// roots already in the model keep what they have, one failed check names
/// the budget and Interpret answers E_BOUNDS. The defaults leave room for
/// any document a person draws; hostile ones stop early.
struct VyrSVGLimits {
  /// Model elements the dispatch and the definition containers make.
  /// Default 1,000,000. Command name "elements".
  std::uint64_t maxElements = 1000000;
  /// Elements references (use, paint servers) hand out, a shared element
  /// counting once per place it appears. Default 500,000. Name "references".
  std::uint64_t maxReferencedElements = 500000;
  /// Element nesting below a root. Default 512. Name "depth".
  std::uint64_t maxNestingDepth = 512;
  /// Path segments of all paths. Default 10,000,000. Name "path-segments".
  std::uint64_t maxPathSegments = 10000000;
  /// Estimated bytes of the model: the storage of every element and
  /// segment made, plus the transform steps on dispatched elements.
  /// Default 2 GiB. Name "model-bytes".
  std::uint64_t maxModelBytes = 2ull << 30;
  /// Attributes on one element. Default 65,535. Name "attributes".
  std::uint64_t maxAttributesPerElement = 65535;
  /// Pixels of one bitmap image, refused before it is decoded (a side is
  /// never more than 65,535 pixels). Past it only that image is left
  /// without pixels, after a failed check; the document goes on.
  /// Default 2^28. Name "image-pixels".
  std::uint64_t maxImagePixels = std::uint64_t{1} << 28;
  /// Style sheet text of all `<style>` elements of a document together;
  /// the text past it is not read. Default 4 MiB. Name "style-bytes".
  std::uint64_t maxStyleSheetBytes = std::uint64_t{4} << 20;
  /// Style rules read from all sheets of a document. Default 65,536.
  /// Name "style-rules".
  std::uint64_t maxStyleRules = 65536;
  /// Bytes of one style rule's selector list. Default 4,096.
  /// Name "selector-bytes".
  std::uint64_t maxSelectorBytes = 4096;
  /// Compound selectors tested while style rules are matched against the
  /// document's elements. Default 20,000,000. Name "style-match-steps".
  std::uint64_t maxStyleMatchSteps = 20000000;
  // Past a style sheet limit the rest of the sheets is dropped after a
  // failed check; the document is still interpreted and Interpret does
  // not answer E_BOUNDS for it.
  /// Decode work of all bitmap images of the document: pixels decoded,
  /// counted again for each pass over an image (each scan of a progressive
  /// JPEG). Each distinct image is decoded once. Past it no further image
  /// is decoded, after one failed check; the document goes on.
  /// Default 2^30. Name "image-work".
  std::uint64_t maxImageWork = std::uint64_t{1} << 30;
  /// "color-profile" declarations of the document (each location is read
  /// once whatever the count). Past it further declarations are ignored,
  /// after one failed check. Default 1,000. Name "color-profiles".
  std::uint64_t maxColorProfiles = 1000;
  /// Work of the theme pass: elements its selections visit plus bytes its
  /// modifiers write. Past it the pass stops after a failed check, the
  /// document is interpreted as far as it was rewritten and Interpret
  /// answers E_BOUNDS. Default 2^25. Name "theme-work".
  std::uint64_t maxThemeWork = std::uint64_t{1} << 25;
};

/// The medium `@media` rules of style sheets are matched against.
enum class VyrSVGMedium {
  Screen,  ///< the default; command name "screen"
  Print,   ///< command name "print"
};

/// The medium of that command name; false, with oMedium unchanged, for
/// another text.
VYR_SVG_EXPORT bool VyrParseSVGMedium(std::string_view iName, VyrSVGMedium& oMedium);

/// Which files bitmap images and colour profiles may load; data URLs are
/// always read.
enum class VyrSVGResourcePolicy {
  Any,             ///< any file the process can read (the default); command name "any"
  DocumentFolder,  ///< only files in the document's folder or below, after ".." and
                   ///< symbolic links are resolved; command name "document-folder"
  None,            ///< no files at all; command name "none"
};

/// The policy of that command name; false, with oPolicy unchanged, for
/// another text.
VYR_SVG_EXPORT bool VyrParseSVGResourcePolicy(std::string_view iName, VyrSVGResourcePolicy& oPolicy);

/// Sets the limit of ioLimits named iName (the names in VyrSVGLimits'
/// comments) to iValue; false, with ioLimits unchanged, for an unknown name.
VYR_SVG_EXPORT bool VyrSetSVGLimit(VyrSVGLimits& ioLimits, std::string_view iName, std::uint64_t iValue);

/// Each thread that interprets keeps the large storage blocks its models
/// let go, up to 128 MiB by default, so that the next document does not
/// fault fresh pages in. Sets that bound for every thread of the process (0
/// keeps nothing; a lower bound frees what is past it, on the calling
/// thread at once and on the others the next time they keep a block).
VYR_SVG_EXPORT void VyrSetSVGKeptMemoryLimit(std::uint64_t iBytes);
/// Frees the storage kept for later models by the calling thread and by
/// threads that have ended, for a host that is done interpreting for a
/// while. Models still alive are not touched; a thread still running keeps
/// what it holds until it ends or calls this itself.
VYR_SVG_EXPORT void VyrReleaseSVGKeptMemory();

/// The version of the library the process runs with ("0.2.0"), which may
/// differ from VYR_SVG_VERSION_STRING of the headers a host was compiled
/// with when the library is shared.
VYR_SVG_EXPORT const char* VyrSVGVersion();

/// What kind of failure an Interpret call had.
enum class VyrSVGErrorKind {
  None,           ///< it succeeded
  NoDocument,     ///< nothing to read: the stream gave no bytes (a missing or empty file); E_FAIL
  NotWellFormed,  ///< the text is not well-formed XML: the line and column say where; E_FAIL
  NotSVG,         ///< the document holds no svg root element; E_FAIL
  NoModel,        ///< a null model was given; E_POINTER
  Limit,          ///< a limit of SetLimits was reached: the model holds what came before; E_BOUNDS
  OutOfMemory,    ///< memory ran out: earlier roots stay in the model; E_OUTOFMEMORY
};

/// The name of a kind for logs and JSON: "none", "no-document",
/// "not-well-formed", "not-svg", "no-model", "limit", "out-of-memory".
VYR_SVG_EXPORT const char* VyrSVGErrorKindName(VyrSVGErrorKind iKind);

/// Why the last Interpret call failed, for a host to show.
struct VyrSVGError {
  VyrSVGErrorKind kind = VyrSVGErrorKind::None;
  /// One sentence for a person ("the text ends inside the element 'svg'");
  /// empty for None.
  std::string message;
  /// For NotWellFormed: the place of the fault, 1-based (the column counts
  /// characters); 0 otherwise or when the fault has no place.
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

/// Interprets one SVG document into a print model: one root image element
/// per `svg` root. Construct it on the document's bytes or on a parsed DOM
/// element, set the options, call Interpret once, then GetInfos.
class VYR_SVG_EXPORT VyrMMediaSVGInterpreter {
public:
  /// Reads the whole stream into the interpreter's buffer, notes a
  /// byte-order mark, sets the element factory's block size from the size
  /// and closes the stream on every path. Interpret parses the buffer where
  /// it is (valid UTF-8 is not copied), so the buffer is the only copy of
  /// the document the interpreter makes.
  explicit VyrMMediaSVGInterpreter(VyrPrintInputStream* ipInput);
  /// Interprets ispElement and its following siblings (a reference is taken).
  explicit VyrMMediaSVGInterpreter(const VyrIDOMElement_var& ispElement);
  virtual ~VyrMMediaSVGInterpreter();

  VyrMMediaSVGInterpreter(const VyrMMediaSVGInterpreter&) = delete;
  VyrMMediaSVGInterpreter& operator=(const VyrMMediaSVGInterpreter&) = delete;

  /// Fills *iopModel, which must exist. Answers 0, E_FAIL when there is
  /// nothing to interpret or no document element, E_POINTER for a null model.
  /// E_BOUNDS (0x8000000B) when a limit of SetLimits was reached: its own
  /// code, so a host can tell a model cut short (kept, usable) from no
  /// model at all. E_OUTOFMEMORY (0x8007000E) when memory ran out: the root
  /// being built is taken out of the model again, earlier roots stay, and
  /// nothing after it is interpreted.
  /// The stream's document is parsed by the first call; a later call
  /// interprets that same parsed document again (a theme pass then runs on
  /// the tree the first one rewrote, as it does for a DOM element given).
  virtual VyrHRESULT Interpret(VyrPrtModel** iopModel);
  /// Why the last Interpret call failed; kind None after a success (and
  /// before the first call).
  const VyrSVGError& GetLastError() const { return _lastError; }

  /// The budgets of each later Interpret call. Default: VyrSVGLimits().
  void SetLimits(const VyrSVGLimits& iLimits) { _limits = iLimits; }
  const VyrSVGLimits& GetLimits() const { return _limits; }
  /// Sets one limit by name; false for an unknown name.
  bool SetLimit(std::string_view iName, std::uint64_t iValue) { return VyrSetSVGLimit(_limits, iName, iValue); }
  /// The user's language tag "systemLanguage" is tested against ("en",
  /// "de-AT"; "" matches none). Default: not set, the tag of the user's
  /// locale (LC_ALL, LC_MESSAGES, LANG, else the process locale), which is
  /// read and never set.
  void SetUserLanguage(const VyrUnicodeString& iTag) { _userLanguage = iTag; }

  /// Which files images and colour profiles may load. A file the policy
  /// refuses reads as a missing file, after a failed check. Default: VyrSVGResourcePolicy::Any.
  void SetResourcePolicy(VyrSVGResourcePolicy iPolicy) { _resourcePolicy = iPolicy; }
  VyrSVGResourcePolicy GetResourcePolicy() const { return _resourcePolicy; }

  /// Folder of the document, for relative references. Default: empty. Answers 1.
  int SetCurrentPath(const VyrUnicodeString& iPath);
  /// Turn the y axis (y becomes viewport height minus y). Default: on. Answers 1.
  int SetClockWiseRef(unsigned char iFlag);
  /// Keep the image origin below the axis (origin y = -(y + height)). Default: off. Answers 1.
  int SetKeepImageOrigin(unsigned char iFlag);
  /// ICC profile file name for the ICC pass. Default: empty.
  void SetAdditionalICCProfile(const VyrUnicodeString& iProfileName);
  /// Run the ICC pass. Default: off.
  void SetAdditionalICCProfileMode(unsigned char iFlag);
  /// Holds a theme transformation set (not owned). A null argument keeps the
  /// previous one. Answers 0 when an SVG transformation is held, else E_FAIL.
  VyrHRESULT SetTransformations(VyrPrintTransformation* ipTransformation);

  /// Apply the document's `<style>` sheets (and their cascade with the
  /// "style" attributes) before the ICC and theme passes. Default: on.
  void SetStyleSheetMode(unsigned char iFlag) { _styleSheets = iFlag != 0; }
  bool GetStyleSheetMode() const { return _styleSheets; }
  /// The medium `@media` rules are matched against. Default: VyrSVGMedium::Screen.
  void SetMedium(VyrSVGMedium iMedium) { _medium = iMedium; }
  VyrSVGMedium GetMedium() const { return _medium; }

  /// Appends the statistics lines of the last interpreted root and frees
  /// the counts, so a second call adds nothing. A document with style
  /// rules adds "Style rules applied = N" (rules that matched an element)
  /// and "Style rules dropped = N" (rules never applied: an invalid or
  /// unsupported selector, an "@import", a rule past a limit). Answers 1.
  int GetInfos(VyrListValVyrUnicodeString& ioInfos);

  /// 0 for UTF-8, 1 for UTF-16 (as the byte-order mark said).
  int GetInputEncoding() const { return _inputEncoding; }
  /// Number of buffered document bytes, all bits set when nothing was read.
  std::uint32_t GetInputBufferSize() const { return _inputBufSize; }

private:
  void RemoveBufferPart(int iCount);
  void RemoveUnicodeBOM();
  void BuildInfoList(VyrListValVyrUnicodeString& ioInfos) const;
  void BuildSVGInfo();
  void ParseHelper(const VyrIDOMElement_var& ispElement, VyrPrtModel* iopModel, SVGBudget& ioBudget,
                   SVGDocumentElements& ioElements);
  VyrDOMStatus GetNextNodeHelper(VyrIDOMElement_var& ioElement, VyrUnicodeString& oName) const;
  // Parses the buffer on the first call (the DOM takes it over) and gives
  // that document's element on every call; null when it did not parse.
  VyrIDOMElement_var ParseBuffer();
  // The document walk; Interpret runs it inside the budgets of the call
  // and the allocation-failure boundary.
  VyrHRESULT InterpretDocument(VyrPrtModel** iopModel, SVGBudget& ioBudget);

  bool _iccProfileMode = false;
  VyrUnicodeString _iccProfileName;
  VyrIDOMElement_var _svgElement;
  VyrUnicodeString _currentPath;
  // The document's bytes from the stream; those of a byte-order mark stay
  // at the front, _inputOffset of them, and are not part of the document.
  std::string _paInputBuf;
  std::uint32_t _inputOffset = 0;
  std::uint32_t _inputBufSize = 0xFFFFFFFFu;
  bool _inputParsed = false;
  VyrIDOMElement_var _parsedElement;  // the buffer's document, once parsed
  std::unique_ptr<SVGStatistics> _statistics;
  VyrPrintSVGTransformation* _transformation = nullptr;
  bool _clockwiseRef = true;
  bool _keepImageOrigin = false;
  int _inputEncoding = 0;
  bool _bigEndian = false;  // byte order of a UTF-16 document, from its mark
  VyrSVGLimits _limits;
  std::optional<VyrUnicodeString> _userLanguage;
  VyrSVGResourcePolicy _resourcePolicy = VyrSVGResourcePolicy::Any;
  bool _styleSheets = true;
  VyrSVGMedium _medium = VyrSVGMedium::Screen;
  // Rules of the last document's sheets that applied and that were dropped;
  // negative until a document with style rules was interpreted.
  long long _styleRulesApplied = -1;
  long long _styleRulesDropped = 0;
  VyrSVGError _lastError;
  VyrXMLParseError _parseError;  // the fault of the buffer's parse, kept for later calls
};
