/*
 * The helpers run the SVG interpreter on bytes held by a test and gather what it produced, and
 * they supply paths for temporary files and the corpus. VyrInterpretBytes builds the interpreter
 * from a stream or from a parsed DOM, applies the options through one shared step, and returns
 * model, result code, statistics and check reports together.
 */
#include "VyrTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "VyrModelJson.h"
#include "parsing/MMParsingTools.h"
#include "stream/VyrPrintInputStream.h"

bool VyrTestResult::HasCheck(const std::string& iExpression) const {
  for (const auto& check : checks)
    if (check.expression == iExpression) return true;
  return false;
}

std::string VyrTestResult::StatisticsText() const {
  std::string text;
  for (const auto& line : statistics) {
    if (!text.empty()) text += '\n';
    text += line.Str();
  }
  return text;
}

VyrTestResult VyrInterpretBytes(std::string_view iBytes, const VyrTestOptions& iOptions) {
  VyrTestResult outcome;
  // Made before any parsing, so that checks raised while the DOM is built are captured too.
  VyrCheckCapture capture;
  outcome.model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  outcome.model->SetVisibilityDisplaySynchro(iOptions.visibilitySynchro);
  auto configure = [&](VyrMMediaSVGInterpreter& ioInterpreter) {
    if (iOptions.language) ioInterpreter.SetUserLanguage(*iOptions.language);
    ioInterpreter.SetClockWiseRef(iOptions.clockwise ? 1 : 0);
    ioInterpreter.SetKeepImageOrigin(iOptions.keepImageOrigin ? 1 : 0);
    ioInterpreter.SetCurrentPath(iOptions.currentPath);
    ioInterpreter.SetLimits(iOptions.limits);
    ioInterpreter.SetResourcePolicy(iOptions.resources);
    ioInterpreter.SetStyleSheetMode(iOptions.styleSheets ? 1 : 0);
    ioInterpreter.SetMedium(iOptions.medium);
    if (iOptions.theme) ioInterpreter.SetTransformations(iOptions.theme);
    if (!iOptions.iccProfile.empty()) {
      ioInterpreter.SetAdditionalICCProfile(VyrUnicodeString(iOptions.iccProfile));
      ioInterpreter.SetAdditionalICCProfileMode(1);
    }
    // Interpret takes the address of a pointer, so it gets a local one while outcome.model keeps
    // ownership.
    VyrPrtModel* model = outcome.model.Get();
    outcome.result = ioInterpreter.Interpret(&model);
    ioInterpreter.GetInfos(outcome.statistics);
  };
  if (iOptions.viaDom) {
    VyrIDOMElement_var root;
    MMParsingTools::BuildParser(VyrUnicodeString(iBytes), "SVG", root);
    VyrMMediaSVGInterpreter interpreter(root);
    configure(interpreter);
  } else {
    auto stream =
        VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryViewInputStream(iBytes.data(), iBytes.size()));
    // The stream only views iBytes and is declared before the interpreter, so it outlives it.
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    configure(interpreter);
  }
  outcome.checks = capture.Reports();
  return outcome;
}

std::string VyrRootsJson(const VyrTestResult& iResult) {
  return iResult.model ? VyrModelRootsToJson(*iResult.model) : std::string("[]");
}

std::string VyrCorpusDir() {
  // The environment may point elsewhere, for a checkout beside no corpus.
  const char* pOverride = std::getenv("VYR_CORPUS_DIR");
  // An empty variable counts as unset.
  const std::string dir = pOverride && *pOverride ? pOverride : VYR_CORPUS_DIR;
  // With an error code, a folder that cannot be examined gives "" and no exception.
  std::error_code error;
  return std::filesystem::is_directory(dir, error) ? dir : std::string();
}

std::string VyrTempPath(const std::string& iName) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, and "vyr" stands in for the name.
  return ::testing::TempDir() + (info ? info->name() : "vyr") + "-" + iName;
}

std::string VyrWriteTempFile(const std::string& iName, const std::string& iBytes) {
  std::string path = VyrTempPath(iName);
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(path, std::ios::binary) << iBytes;
  return path;
}
