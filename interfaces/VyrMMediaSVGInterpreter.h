#pragma once
// The exported entry class of the SVG interpreter module.

#include <cstdint>
#include <memory>

#include "core/VyrTypes.h"
#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"

class VyrPrintInputStream;
class VyrPrtModel;
class VyrPrintTransformation;
class VyrPrintSVGTransformation;
struct SVGStatistics;

/// Interprets one SVG document into a print model: one root image element
/// per `svg` root. Construct it on the document's bytes or on a parsed DOM
/// element, set the options, call Interpret once, then GetInfos.
class VyrMMediaSVGInterpreter {
public:
  /// Reads the whole stream into the interpreter's buffer, notes a
  /// byte-order mark, sets the element factory's block size from the size
  /// and closes the stream on every path.
  explicit VyrMMediaSVGInterpreter(VyrPrintInputStream* ipInput);
  /// Interprets ispElement and its following siblings (a reference is taken).
  explicit VyrMMediaSVGInterpreter(const VyrIDOMElement_var& ispElement);
  virtual ~VyrMMediaSVGInterpreter();

  VyrMMediaSVGInterpreter(const VyrMMediaSVGInterpreter&) = delete;
  VyrMMediaSVGInterpreter& operator=(const VyrMMediaSVGInterpreter&) = delete;

  /// Fills *iopModel, which must exist. Answers 0, E_FAIL when there is
  /// nothing to interpret or no document element, E_POINTER for a null model.
  virtual HRESULT Interpret(VyrPrtModel** iopModel);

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
  HRESULT SetTransformations(VyrPrintTransformation* ipTransformation);

  /// Appends the statistics lines of the last interpreted root and frees
  /// the counts, so a second call adds nothing. Answers 1.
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
  void ParseHelper(const VyrIDOMElement_var& ispElement, VyrPrtModel* iopModel);
  VyrDOMStatus GetNextNodeHelper(VyrIDOMElement_var& ioElement, VyrUnicodeString& oName) const;
  VyrIDOMElement_var ParseBuffer() const;

  bool _iccProfileMode = false;
  VyrUnicodeString _iccProfileName;
  VyrIDOMElement_var _svgElement;
  VyrUnicodeString _currentPath;
  std::unique_ptr<unsigned char[]> _paInputBuf;
  std::uint32_t _inputBufSize = 0xFFFFFFFFu;
  std::unique_ptr<SVGStatistics> _statistics;
  VyrPrintSVGTransformation* _transformation = nullptr;
  bool _clockwiseRef = true;
  bool _keepImageOrigin = false;
  int _inputEncoding = 0;
  bool _bigEndian = false;  // byte order of a UTF-16 document, from its mark
};
