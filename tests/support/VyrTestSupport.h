#pragma once
// Helpers for tests: interpret an inline SVG snippet and look at the model.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VyrMMediaSVGInterpreter.h"
#include "VyrPrintTransformation.h"
#include "core/VyrCheck.h"
#include "model/VyrPrintModel.h"

/// Options of one test interpretation; the defaults are the interpreter's.
struct VyrTestOptions {
  bool clockwise = true;
  bool keepImageOrigin = false;
  bool visibilitySynchro = false;
  bool viaDom = false;  ///< parse first and use the DOM-element constructor
  std::optional<std::string> language;  ///< the user's language, set on the interpreter when given
  std::string currentPath;
  VyrSVGLimits limits;
  VyrSVGResourcePolicy resources = VyrSVGResourcePolicy::Any;
  bool styleSheets = true;
  VyrSVGMedium medium = VyrSVGMedium::Screen;
  VyrPrintSVGTransformation* theme = nullptr;  ///< run as the theme pass when given
  std::string iccProfile;                      ///< run the ICC pass with this profile when given
};

/// What one interpretation produced.
struct VyrTestResult {
  HRESULT result = 0;
  VyrSmartPtr<VyrPrtModel> model;
  std::vector<VyrCheckReport> checks;
  VyrListValVyrUnicodeString statistics;

  int RootCount() const { return model ? model->GetImageCount() : 0; }
  VyrPrtImageElt* Root(int iIndex = 0) const { return model ? model->GetImageElt(iIndex) : nullptr; }
  bool HasCheck(const std::string& iExpression) const;
  /// The statistics lines joined by newlines.
  std::string StatisticsText() const;
};

/// Interprets the bytes as a document read from a stream.
VyrTestResult VyrInterpretBytes(std::string_view iBytes, const VyrTestOptions& iOptions = {});
/// Interprets an SVG snippet (UTF-8, no mark).
inline VyrTestResult VyrInterpretSnippet(std::string_view iSvg, const VyrTestOptions& iOptions = {}) {
  return VyrInterpretBytes(iSvg, iOptions);
}
/// The JSON array of the model's roots.
std::string VyrRootsJson(const VyrTestResult& iResult);

/// A path in the temporary folder that carries the running test's name, so
/// that tests run in parallel never share a file.
std::string VyrTempPath(const std::string& iName);
/// Writes the bytes to VyrTempPath(iName) and answers that path.
std::string VyrWriteTempFile(const std::string& iName, const std::string& iBytes);

/// The folder of the shared conformance corpus (the environment's
/// VYR_CORPUS_DIR when set), or "" when it is absent.
std::string VyrCorpusDir();
