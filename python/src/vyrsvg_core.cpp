// vyrsvg._core: the interpreter, the model dump, the preview renderer and
// the two rewriting passes for Python. The package vyrsvg wraps it; every
// call takes the document as bytes or as a file path, plus the options the
// command takes, and raises vyrsvg.Error when it fails. The GIL is let go
// while a document is read, interpreted, dumped, drawn or rewritten.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Interpretation.h"
#include "ModelCommand.h"
#include "RenderCommand.h"
#include "RewriteCommand.h"
#include "ThemeFile.h"
#include "VyrICCinSVGHelper.h"
#include "VyrModelJson.h"
#include "VyrPyObjectWriter.h"

namespace py = pybind11;

namespace {


// A failure on its way to Python as vyrsvg.Error.
struct Failure {
  HRESULT code;
  std::string kind;  ///< "not-well-formed", "limit", "unreadable", "invalid-argument" ...
  std::string reason;
  std::vector<VyrCheckReport> checks;
  /// The model a limit cut short, as Python objects; None otherwise. Made,
  /// moved and dropped only while the GIL is held.
  py::object model;
};

[[noreturn]] void Fail(HRESULT iCode, std::string iKind, std::string iReason, std::vector<VyrCheckReport> iChecks = {},
                       py::object iModel = {}) {
  throw Failure{iCode, std::move(iKind), std::move(iReason), std::move(iChecks), std::move(iModel)};
}

// The document of a call: its bytes, or the path of its file.
struct Source {
  std::optional<std::string> bytes;
  std::string path;
};

Source MakeSource(const std::optional<py::bytes>& iBytes, const std::optional<std::string>& iPath) {
  Source source;
  if (iBytes) {
    source.bytes = std::string(*iBytes);
  } else if (iPath) {
    source.path = *iPath;
  } else {
    Fail(VYR_E_INVALIDARG, "invalid-argument", "no document given");
  }
  return source;
}

// Reads the file of a path source when the bytes are needed; refuses what
// the command refuses (a directory, device or FIFO, a file past the limit).
void CheckReadable(Source& ioSource, bool iNeedBytes) {
  if (ioSource.bytes) return;
  if (const std::string why = VyrCliInputProblem(ioSource.path); !why.empty()) Fail(VYR_E_FAIL, "unreadable", why);
  if (!iNeedBytes) return;
  std::string bytes;
  if (!VyrCliReadInputFile(ioSource.path, "python", &bytes)) Fail(VYR_E_FAIL, "unreadable", "cannot read '" + ioSource.path + "'");
  ioSource.bytes = std::move(bytes);
}

template <typename T>
T Get(const py::dict& iOptions, const char* ipName, T iDefault) {
  if (!iOptions.contains(ipName) || iOptions[ipName].is_none()) return iDefault;
  return iOptions[ipName].cast<T>();
}

// The options of every interpreting call, read while the GIL is held. The
// theme comes as the text of a theme file (theme_text) or its path (theme).
struct CallOptions {
  VyrCliInterpretOptions interpret;
  std::string themeText;
  std::string themeName;  ///< the theme file's path; empty for a theme given as text
};

CallOptions ReadOptions(const py::dict& iOptions, const Source& iSource) {
  CallOptions call;
  VyrCliInterpretOptions& options = call.interpret;
  options.clockwise = Get(iOptions, "clockwise", true);
  options.keepImageOrigin = Get(iOptions, "keep_image_origin", false);
  options.visibilitySynchro = Get(iOptions, "visibility_synchro", false);
  options.viaDom = Get(iOptions, "dom", false);
  options.file = iSource.path;
  if (auto path = Get<std::optional<std::string>>(iOptions, "current_path", std::nullopt)) {
    options.hasCurrentPath = true;
    options.currentPath = *path;
  }
  if (auto language = Get<std::optional<std::string>>(iOptions, "language", std::nullopt)) {
    options.hasLanguage = true;
    options.language = *language;
  }
  const std::string resources = Get<std::string>(iOptions, "resources", "any");
  if (!VyrParseSVGResourcePolicy(resources, options.resources))
    Fail(VYR_E_INVALIDARG, "invalid-argument", "resources must be 'any', 'document-folder' or 'none', not '" + resources + "'");
  const py::dict limits = Get(iOptions, "limits", py::dict());
  for (const auto& [key, value] : limits) {
    const std::string name = py::str(key);
    std::uint64_t number = 0;
    try {
      if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) throw py::cast_error();
      number = value.cast<std::uint64_t>();
    } catch (const py::cast_error&) {
      Fail(VYR_E_INVALIDARG, "invalid-argument", "the limit '" + name + "' needs a whole number of 0 or more");
    }
    if (!VyrSetSVGLimit(options.limits, name, number)) Fail(VYR_E_INVALIDARG, "invalid-argument", "unknown limit '" + name + "'");
  }
  options.styleSheets = Get(iOptions, "css", true);
  const std::string medium = Get<std::string>(iOptions, "medium", "screen");
  if (!VyrParseSVGMedium(medium, options.medium))
    Fail(VYR_E_INVALIDARG, "invalid-argument", "medium must be 'screen' or 'print', not '" + medium + "'");
  options.iccProfile = Get<std::string>(iOptions, "icc_profile", "");
  call.themeText = Get<std::string>(iOptions, "theme_text", "");
  call.themeName = Get<std::string>(iOptions, "theme", "");
  if (!call.themeName.empty() && call.themeText.empty()) {
    if (const std::string why = VyrCliInputProblem(call.themeName); !why.empty()) Fail(VYR_E_FAIL, "unreadable", why);
  }
  return call;
}

// The theme of the options, read now; null without one.
VyrSmartPtr<VyrPrintSVGTransformation> LoadTheme(const CallOptions& iCall) {
  VyrSmartPtr<VyrPrintSVGTransformation> theme;
  if (iCall.themeName.empty() && iCall.themeText.empty()) return theme;
  std::string text = iCall.themeText;
  if (text.empty() && !VyrCliReadInputFile(iCall.themeName, "python", &text))
    Fail(VYR_E_FAIL, "unreadable", "cannot read '" + iCall.themeName + "'");
  std::string fault;
  if (!VyrCliParseTheme(text, theme, fault))
    Fail(VYR_E_INVALIDARG, "invalid-argument", (iCall.themeName.empty() ? std::string("theme") : iCall.themeName) + ": " + fault);
  return theme;
}

// Why Interpret answered iResult, in a sentence.
std::string ReasonOf(HRESULT iResult, const std::vector<VyrCheckReport>& iChecks) {
  switch (iResult) {
    case VYR_E_BOUNDS: {
      std::string reason = "a limit was reached, the model is cut short";
      for (const VyrCheckReport& check : iChecks)
        if (check.expression.find("limits.") != std::string::npos) return reason + ": " + check.expression;
      return reason;
    }
    case VYR_E_OUTOFMEMORY:
      return "out of memory";
    case VYR_E_FAIL:
      return "nothing to interpret: the document is not well formed or has no document element";
    default:
      return "the interpretation failed";
  }
}

[[noreturn]] void FailInterpretation(const VyrCliInterpretation& iOutcome, py::object iModel = {}) {
  const std::string& message = iOutcome.error.message;
  Fail(iOutcome.result, VyrSVGErrorKindName(iOutcome.error.kind),
       message.empty() ? ReasonOf(iOutcome.result, iOutcome.checks) : message, iOutcome.checks, std::move(iModel));
}

// Interprets the source with the call's options; with iMustSucceed fails
// unless Interpret answered 0. Runs without the GIL.
void InterpretSource(Source& ioSource, const CallOptions& iCall, VyrCliInterpretation& oOutcome,
                     bool iMustSucceed = true) {
  const bool needBytes = iCall.interpret.viaDom;
  CheckReadable(ioSource, needBytes);
  const VyrSmartPtr<VyrPrintSVGTransformation> theme = LoadTheme(iCall);
  VyrCliInterpretDocument(iCall.interpret, ioSource.bytes ? &*ioSource.bytes : nullptr, theme.Get(), oOutcome);
  if (iMustSucceed && oOutcome.result != 0) FailInterpretation(oOutcome);
}

// Runs iWork without the GIL: documents of several Python threads are
// interpreted, drawn and rewritten at once.
template <typename Work>
auto WithoutGil(Work&& iWork) {
  py::gil_scoped_release release;
  try {
    return iWork();
  } catch (const std::bad_alloc&) {
    Fail(VYR_E_OUTOFMEMORY, "out-of-memory", "out of memory");
  }
}

// Writes the model object of an interpretation with the writer: the text
// of the dump, or (VyrPyObjectWriter) its Python objects.
void WriteModel(VyrJsonWriter& ioWriter, const VyrCliInterpretation& iOutcome, bool iStatistics, bool iChecks) {
  ioWriter.BeginObject();
  VyrCliWriteModelMembers(ioWriter, iOutcome, iStatistics, iChecks);
  ioWriter.EndObject();
}

// Interprets for a model: fails unless Interpret answered 0 or a limit cut
// the model short (the caller makes that model, then fails).
void InterpretForModel(Source& ioSource, const CallOptions& iCall, VyrCliInterpretation& oOutcome) {
  InterpretSource(ioSource, iCall, oOutcome, false);
  if (oOutcome.result != 0 && oOutcome.result != VYR_E_BOUNDS) FailInterpretation(oOutcome);
}

py::str ModelJson(std::optional<py::bytes> iBytes, std::optional<std::string> iPath, const py::dict& iOptions,
                  bool iStatistics, bool iChecks) {
  Source source = MakeSource(iBytes, iPath);
  const CallOptions call = ReadOptions(iOptions, source);
  const std::string text = WithoutGil([&] {
    VyrCliInterpretation outcome;
    InterpretForModel(source, call, outcome);
    VyrJsonWriter json;
    WriteModel(json, outcome, iStatistics, iChecks);
    if (outcome.result != 0) {
      py::gil_scoped_acquire acquire;
      FailInterpretation(outcome, py::module_::import("json").attr("loads")(json.Take()));
    }
    return json.Take();
  });
  // Strings of the model are UTF-8; a faulty byte becomes U+FFFD, as in model().
  return VyrPyUnicode(text);
}

// The model built as Python objects straight from the model, the GIL taken
// back for that part only.
py::object Model(std::optional<py::bytes> iBytes, std::optional<std::string> iPath, const py::dict& iOptions,
                 bool iStatistics, bool iChecks) {
  Source source = MakeSource(iBytes, iPath);
  const CallOptions call = ReadOptions(iOptions, source);
  return WithoutGil([&] {
    VyrCliInterpretation outcome;
    InterpretForModel(source, call, outcome);
    py::gil_scoped_acquire acquire;
    VyrPyObjectWriter objects;
    WriteModel(objects, outcome, iStatistics, iChecks);
    py::object model = objects.Take();
    if (outcome.result != 0) FailInterpretation(outcome, std::move(model));
    return model;
  });
}

std::pair<int, std::vector<std::string>> Statistics(std::optional<py::bytes> iBytes, std::optional<std::string> iPath,
                                                    const py::dict& iOptions) {
  Source source = MakeSource(iBytes, iPath);
  const CallOptions call = ReadOptions(iOptions, source);
  return WithoutGil([&] {
    VyrCliInterpretation outcome;
    InterpretSource(source, call, outcome);
    std::vector<std::string> lines;
    for (const auto& line : outcome.statistics) lines.emplace_back(line.View());
    return std::make_pair(static_cast<int>(outcome.result), std::move(lines));
  });
}

// A positive finite number of a keyword, 0 when it is None.
double PositiveOption(const std::optional<double>& iValue, const char* ipName) {
  if (!iValue) return 0.0;
  if (!std::isfinite(*iValue) || *iValue <= 0.0) Fail(VYR_E_INVALIDARG, "invalid-argument", std::string(ipName) + " must be a positive number");
  return *iValue;
}

py::bytes Render(std::optional<py::bytes> iBytes, std::optional<std::string> iPath, const py::dict& iOptions,
                 const std::string& iFormat, std::optional<double> iWidth, std::optional<double> iHeight,
                 std::optional<double> iZoom, std::optional<std::string> iBackground) {
  Source source = MakeSource(iBytes, iPath);
  const CallOptions call = ReadOptions(iOptions, source);
  VyrCliRenderSettings settings;
  if (iFormat != "png" && iFormat != "pdf") Fail(VYR_E_INVALIDARG, "invalid-argument", "format must be 'png' or 'pdf', not '" + iFormat + "'");
  settings.pdf = iFormat == "pdf";
  settings.width = PositiveOption(iWidth, "width");
  settings.height = PositiveOption(iHeight, "height");
  if (iZoom) settings.preview.scale = PositiveOption(iZoom, "zoom");
  if (iBackground && !VyrCliParseBackground(*iBackground, settings.preview))
    Fail(VYR_E_INVALIDARG, "invalid-argument", "background must be #rgb, #rrggbb, white, black or none, not '" + *iBackground + "'");
  settings.preview.yUp = call.interpret.clockwise;
  const std::string picture = WithoutGil([&] {
    VyrCliInterpretation outcome;
    InterpretSource(source, call, outcome);
    if (const std::string why = VyrCliPrepareDrawing(outcome, settings); !why.empty())
      Fail(VYR_E_FAIL, "not-drawable", why);
    std::string bytes;
    const VyrPreviewSink sink = [&bytes](const unsigned char* ipData, std::size_t iLength) {
      bytes.append(reinterpret_cast<const char*>(ipData), iLength);
      return true;
    };
    VyrPreviewReport report;
    const int written = settings.pdf ? VyrWritePreviewPdf(*outcome.model, sink, settings.preview, report)
                                     : VyrWritePreviewPng(*outcome.model, sink, settings.preview, report);
    if (written != 0) Fail(VYR_E_FAIL, "not-drawable", "nothing drawn: the model's roots have no drawable size");
    return bytes;
  });
  return py::bytes(picture);
}

// Parses the source, rewrites it with iRewrite and answers the document's text.
template <typename Rewrite>
std::string RewriteSource(Source& ioSource, Rewrite&& iRewrite) {
  CheckReadable(ioSource, true);
  std::string text;
  switch (VyrCliRewriteDocument(*ioSource.bytes, iRewrite, text)) {
    case VyrCliRewriteOutcome::Done:
      return text;
    case VyrCliRewriteOutcome::NotWellFormed:
      Fail(VYR_E_FAIL, "not-well-formed", "the document is not well formed");
    case VyrCliRewriteOutcome::NotWritten:
      break;
  }
  Fail(VYR_E_FAIL, "not-written", "the rewritten document could not be written");
}

std::string Theme(std::optional<py::bytes> iBytes, std::optional<std::string> iPath, const py::dict& iOptions) {
  Source source = MakeSource(iBytes, iPath);
  const CallOptions call = ReadOptions(iOptions, source);
  return WithoutGil([&] {
    const VyrSmartPtr<VyrPrintSVGTransformation> theme = LoadTheme(call);
    if (!theme) Fail(VYR_E_INVALIDARG, "invalid-argument", "no theme given");
    return RewriteSource(source, [&theme](const VyrIDOMElement_var& ispRoot) { theme->Transform(ispRoot); });
  });
}

std::string Icc(std::optional<py::bytes> iBytes, std::optional<std::string> iPath, const std::string& iProfile) {
  Source source = MakeSource(iBytes, iPath);
  if (iProfile.empty()) Fail(VYR_E_INVALIDARG, "invalid-argument", "no ICC profile given");
  return WithoutGil([&] {
    return RewriteSource(source, [&iProfile](const VyrIDOMElement_var& ispRoot) {
      VyrICCinSVGHelper().Run(ispRoot, VyrUnicodeString(iProfile));
    });
  });
}

py::list ChecksToPython(const std::vector<VyrCheckReport>& iChecks) {
  py::list checks;
  for (const VyrCheckReport& check : iChecks) {
    py::dict entry;
    entry["expression"] = check.expression;
    entry["unit"] = check.unit;
    entry["line"] = check.line;
    entry["element"] = check.element;
    entry["elementId"] = check.elementId;
    checks.append(std::move(entry));
  }
  return checks;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The SVG interpreter's calls; use them through the vyrsvg package.";
  py::register_exception_translator([](std::exception_ptr iError) {
    try {
      if (iError) std::rethrow_exception(iError);
    } catch (const Failure& failure) {
      const py::object model = failure.model ? failure.model : py::object(py::none());
      const py::object error = py::module_::import("vyrsvg").attr("Error")(
          static_cast<std::uint32_t>(failure.code), failure.reason, ChecksToPython(failure.checks), model,
          failure.kind);
      PyErr_SetObject(error.get_type().ptr(), error.ptr());
    }
  });
  using py::arg;
  m.def("model", &Model, "The model of a document as the dump's objects.", arg("data"), arg("path"),
        arg("options"), arg("statistics"), arg("checks"));
  m.def("model_json", &ModelJson, "The model of a document as the JSON text of the dump.", arg("data"), arg("path"),
        arg("options"), arg("statistics"), arg("checks"));
  m.def("statistics", &Statistics, "The result and the statistics lines of a document.", arg("data"), arg("path"),
        arg("options"));
  m.def("render", &Render, "A document drawn as PNG or PDF bytes.", arg("data"), arg("path"), arg("options"),
        arg("format"), arg("width"), arg("height"), arg("zoom"), arg("background"));
  m.def("theme", &Theme, "A document rewritten by a theme, as text.", arg("data"), arg("path"), arg("options"));
  m.def("icc", &Icc, "A document with a profile's ICC colours, as text.", arg("data"), arg("path"), arg("profile"));
}
