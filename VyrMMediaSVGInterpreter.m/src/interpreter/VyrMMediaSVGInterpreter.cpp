#include "VyrMMediaSVGInterpreter.h"

#include <cmath>
#include <new>
#include <string>

#include "VyrICCinSVGHelper.h"
#include "VyrPrintTransformation.h"
#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "css/SVGStyleSheets.h"
#include "interpreter/SVGStatistics.h"
#include "parsing/MMParsingTools.h"
#include "stream/VyrPrintInputStream.h"

namespace {

// Pools grow in blocks that scale with the square root of the document size.
void SetFactoryBlockSizeFor(std::uint32_t iSize) {
  int blockSize = static_cast<int>(std::trunc(std::trunc(std::sqrt(static_cast<float>(iSize))) / 3.0));
  if (iSize != 0 && blockSize < 5000) VyrPrtEltFactory::Get().SetBlockSize(blockSize);
}

bool IsSVGName(std::string_view iName) { return VyrUnicodeString::Compare(iName, "svg") > 0; }

// Room for iSize bytes; false when memory runs out.
bool MakeBuffer(std::string& oBuffer, std::uint32_t iSize) noexcept {
  try {
    oBuffer.reserve(iSize);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Reads the document into the reserved buffer. A stream delivering fewer
// bytes than it announced leaves the rest zeroed, never uninitialised; only
// that rest is written twice.
void ReadDocument(VyrPrintInputStream& ioInput, std::string& ioBuffer, std::uint32_t iSize) {
  ioInput.AppendTo(ioBuffer, iSize);
  ioBuffer.resize(iSize);
}

// Calls iVisit on each child element of ispElement named "svg", in
// document order, while it answers true.
template <class Visit>
void ForEachSVGChild(const VyrIDOMElement_var& ispElement, Visit&& iVisit) {
  SVGForEachChildElement(ispElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTag) {
    return !IsSVGName(iTag) || iVisit(iChild);
  });
}

// Whether ispElement has two or more children named "svg"; the walk stops
// at the second.
bool HasSeveralSVGChildren(const VyrIDOMElement_var& ispElement) {
  int count = 0;
  ForEachSVGChild(ispElement, [&count](const VyrIDOMElement_var&) { return ++count < 2; });
  return count >= 2;
}

}  // namespace

VyrMMediaSVGInterpreter::VyrMMediaSVGInterpreter(VyrPrintInputStream* ipInput) {
  if (!VYR_CHECK(ipInput)) return;
  if (ipInput->Open("rb") < 0) return;
  // The stream is closed on every path once it was opened.
  struct CloseOnExit {
    VyrPrintInputStream* stream;
    ~CloseOnExit() { stream->Close(); }
  } closer{ipInput};

  if (!ipInput->IsOpen() || !ipInput->IsGood()) return;
  ipInput->Seek(0, VyrPrintInputStream::FromEnd);
  std::int64_t size = ipInput->Tell();
  // Documents past 4 GiB do not fit the 32-bit size and are taken as empty.
  _inputBufSize = (size < 0 || size > 0xFFFFFFFELL) ? 0u : static_cast<std::uint32_t>(size);
  SetFactoryBlockSizeFor(_inputBufSize);
  ipInput->Reset();
  ipInput->Seek(0, VyrPrintInputStream::FromStart);
  if (!VYR_CHECK(_inputBufSize > 0)) return;
  if (!MakeBuffer(_paInputBuf, _inputBufSize)) {
    VYR_REPORT("_paInputBuf");
    return;
  }
  ReadDocument(*ipInput, _paInputBuf, _inputBufSize);
  RemoveUnicodeBOM();
  ipInput->Reset();
  ipInput->Seek(0, VyrPrintInputStream::FromStart);
}

VyrMMediaSVGInterpreter::VyrMMediaSVGInterpreter(const VyrIDOMElement_var& ispElement) : _svgElement(ispElement) {}

VyrMMediaSVGInterpreter::~VyrMMediaSVGInterpreter() = default;

// The dropped bytes stay in the buffer, before the document: moving the
// document down would cost a copy of it.
void VyrMMediaSVGInterpreter::RemoveBufferPart(int iCount) {
  if (iCount <= 0 || _paInputBuf.empty() || static_cast<std::uint32_t>(iCount) > _inputBufSize) return;
  _inputOffset += static_cast<std::uint32_t>(iCount);
  _inputBufSize -= static_cast<std::uint32_t>(iCount);
}

void VyrMMediaSVGInterpreter::RemoveUnicodeBOM() {
  auto bytes = [this] { return reinterpret_cast<const unsigned char*>(_paInputBuf.data()) + _inputOffset; };
  if (_inputBufSize > 3 && bytes()[0] == 0xEF && bytes()[1] == 0xBB && bytes()[2] == 0xBF) {
    _inputEncoding = 0;
    RemoveBufferPart(3);
  }
  if (_inputBufSize > 2 &&
      ((bytes()[0] == 0xFE && bytes()[1] == 0xFF) || (bytes()[0] == 0xFF && bytes()[1] == 0xFE))) {
    _inputEncoding = 1;
    _bigEndian = bytes()[0] == 0xFE;
    RemoveBufferPart(2);
  }
}

int VyrMMediaSVGInterpreter::SetCurrentPath(const VyrUnicodeString& iPath) {
  _currentPath = iPath;
  return 1;
}

int VyrMMediaSVGInterpreter::SetClockWiseRef(unsigned char iFlag) {
  _clockwiseRef = iFlag != 0;
  return 1;
}

int VyrMMediaSVGInterpreter::SetKeepImageOrigin(unsigned char iFlag) {
  _keepImageOrigin = iFlag != 0;
  return 1;
}

void VyrMMediaSVGInterpreter::SetAdditionalICCProfile(const VyrUnicodeString& iProfileName) {
  _iccProfileName = iProfileName;
}

void VyrMMediaSVGInterpreter::SetAdditionalICCProfileMode(unsigned char iFlag) { _iccProfileMode = iFlag != 0; }

HRESULT VyrMMediaSVGInterpreter::SetTransformations(VyrPrintTransformation* ipTransformation) {
  if (ipTransformation) _transformation = VyrDynamicCast<VyrPrintSVGTransformation>(ipTransformation);
  return _transformation ? S_OK : E_FAIL;
}

VyrIDOMElement_var VyrMMediaSVGInterpreter::ParseBuffer() {
  if (_inputParsed) return _parsedElement;
  _inputParsed = true;
  std::string text = std::move(_paInputBuf);
  std::size_t first = _inputOffset;
  const char* document = text.data() + first;
  // Text that is not valid UTF-8 as it stands is decoded into a copy,
  // which replaces the bytes read.
  if (_inputEncoding == 1) {
    text = std::move(VyrUnicodeString::BuildFromUTF16(reinterpret_cast<const unsigned char*>(document),
                                                      _inputBufSize / 2, _bigEndian).Str());
    first = 0;
  } else if (VyrUnicodeString::ValidUTF8Prefix(document, _inputBufSize) < _inputBufSize) {
    text = std::move(VyrUnicodeString::BuildFromUTF8(document, _inputBufSize).Str());
    first = 0;
  }
  if (MMParsingTools::BuildParser(std::move(text), first, "SVG", _parsedElement, &_parseError) < 0)
    _parsedElement.Reset();
  return _parsedElement;
}

HRESULT VyrMMediaSVGInterpreter::InterpretDocument(VyrPrtModel** iopModel, SVGBudget& ioBudget) {
  auto fail = [this](VyrSVGErrorKind iKind, std::string iMessage, HRESULT iResult) {
    _lastError = VyrSVGError{iKind, std::move(iMessage), 0, 0};
    return iResult;
  };
  if (!_inputParsed && _paInputBuf.empty() && !_svgElement)
    return fail(VyrSVGErrorKind::NoDocument, "nothing to read: the document is missing, unreadable or empty", E_FAIL);
  if (!VYR_CHECK(iopModel) || !VYR_CHECK(*iopModel)) return fail(VyrSVGErrorKind::NoModel, "no model given", E_POINTER);
  VyrPrtModel* model = *iopModel;

  VyrIDOMElement_var current = _svgElement ? _svgElement : ParseBuffer();
  if (!current) {
    _lastError = VyrSVGError{VyrSVGErrorKind::NotWellFormed, "not well-formed XML: " + _parseError.message,
                             _parseError.line, _parseError.column};
    if (_parseError.line > 0)
      _lastError.message += " (line " + std::to_string(_parseError.line) + ", column " +
                            std::to_string(_parseError.column) + ")";
    return E_FAIL;
  }

  if (_styleSheets) {
    const SVGStyleSheetReport report = SVGApplyStyleSheets(current, _medium, _limits);
    if (report.rules + report.rulesDropped > 0) {
      _styleRulesApplied = static_cast<long long>(report.rulesApplied);
      _styleRulesDropped = static_cast<long long>(report.rulesDropped);
    }
  }
  if (_iccProfileMode) VyrICCinSVGHelper().Run(current, _iccProfileName);
  if (_transformation && _transformation->Transform(current, ioBudget.limits.maxThemeWork) == E_BOUNDS)
    ioBudget.passCutShort = true;

  // Success means at least one root image element came out of the walk:
  // a document without any svg root is a failure, not an empty success.
  const int imagesBefore = model->GetImageCount();
  VyrUnicodeString name;
  if (VyrGetSVGTagName(current, name) < 0) return fail(VyrSVGErrorKind::NotSVG, "the document element has no name", E_FAIL);
  const std::string documentElement(name.View());
  // The roots below one element share its index of identifiers; the next
  // sibling starts a new one.
  SVGDocumentElements elements;
  while (current) {
    if (IsSVGName(name)) {
      // A plain document gets its counts too, not only a wrapped one.
      if (!_statistics) BuildSVGInfo();
      if (HasSeveralSVGChildren(current)) {
        ForEachSVGChild(current, [&](const VyrIDOMElement_var& iRoot) {
          ParseHelper(iRoot, model, ioBudget, elements);
          return true;
        });
      } else {
        ParseHelper(current, model, ioBudget, elements);
      }
    } else {
      ForEachSVGChild(current, [&](const VyrIDOMElement_var& iRoot) {
        if (!_statistics) BuildSVGInfo();
        ParseHelper(iRoot, model, ioBudget, elements);
        return true;
      });
    }
    if (GetNextNodeHelper(current, name) < 0) break;
    elements = SVGDocumentElements();
  }
  if (model->GetImageCount() > imagesBefore) return S_OK;
  return fail(VyrSVGErrorKind::NotSVG, "no svg root element: the document element is '" + documentElement + "'", E_FAIL);
}

VyrDOMStatus VyrMMediaSVGInterpreter::GetNextNodeHelper(VyrIDOMElement_var& ioElement, VyrUnicodeString& oName) const {
  // Only element siblings are walked; text and comments between roots are
  // passed over without a handle or a copy of their names.
  VyrIDOMElement_var next;
  VyrDOMStatus status = ioElement->getNextElementSibling(next);
  if (status >= 0 && next) {
    // The name compared is the one the child walk compares, so that a
    // prefixed svg is found here too.
    status = VyrGetSVGTagName(next, oName);
    if (status >= 0) {
      ioElement = std::move(next);
      return VYR_DOM_OK;
    }
  }
  ioElement.Reset();
  return status < 0 ? status : VYR_DOM_NOTHING;
}

void VyrMMediaSVGInterpreter::ParseHelper(const VyrIDOMElement_var& ispElement, VyrPrtModel* iopModel,
                                          SVGBudget& ioBudget, SVGDocumentElements& ioElements) {
  // On the stack: a context lives for one root parse only.
  SVGParserContext context(&ioBudget, &ioElements);
  context.currentPath = _currentPath;
  context.resourcePolicy = _resourcePolicy;
  context.clockwiseRef = _clockwiseRef;
  context.keepImageOrigin = _keepImageOrigin;
  if (_userLanguage) {
    context.userLanguage = *_userLanguage;
    context.userLanguageKnown = true;
  }
  if (_statistics) context.AttachStatistics(_statistics.get());
  const VyrCheckElementScope named(ispElement.Get());
  SVGParseRootWithinBudget(context, ispElement, iopModel);
}

void VyrMMediaSVGInterpreter::BuildSVGInfo() { _statistics = std::make_unique<SVGStatistics>(); }

void VyrMMediaSVGInterpreter::BuildInfoList(VyrListValVyrUnicodeString& ioInfos) const {
  if (!_statistics) return;
  _statistics->AppendLines(ioInfos);
  if (_styleRulesApplied < 0) return;
  ioInfos.Append(VyrUnicodeString("Style rules applied = " + std::to_string(_styleRulesApplied)));
  ioInfos.Append(VyrUnicodeString("Style rules dropped = " + std::to_string(_styleRulesDropped)));
}

int VyrMMediaSVGInterpreter::GetInfos(VyrListValVyrUnicodeString& ioInfos) {
  BuildInfoList(ioInfos);
  _statistics.reset();
  _styleRulesApplied = -1;
  return 1;
}
