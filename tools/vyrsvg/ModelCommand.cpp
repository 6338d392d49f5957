#include "ModelCommand.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "VyrMMediaSVGInterpreter.h"
#include "VyrModelJson.h"
#include "core/VyrCheck.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "stream/VyrPrintInputStream.h"

namespace {

struct ModelOptions {
  bool clockwise = true;
  bool keepImageOrigin = false;
  bool visibilitySynchro = false;
  bool viaDom = false;
  bool stats = false;
  bool checks = false;
  bool hasCurrentPath = false;
  std::string currentPath;
  std::string file;
};

bool ParseOptions(const std::vector<std::string>& iArgs, ModelOptions& oOptions) {
  for (std::size_t i = 0; i < iArgs.size(); ++i) {
    const std::string& arg = iArgs[i];
    if (arg == "--no-clockwise") oOptions.clockwise = false;
    else if (arg == "--keep-image-origin") oOptions.keepImageOrigin = true;
    else if (arg == "--visibility-synchro") oOptions.visibilitySynchro = true;
    else if (arg == "--dom") oOptions.viaDom = true;
    else if (arg == "--stats") oOptions.stats = true;
    else if (arg == "--checks") oOptions.checks = true;
    else if (arg == "--current-path" && i + 1 < iArgs.size()) {
      oOptions.hasCurrentPath = true;
      oOptions.currentPath = iArgs[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "vyrsvg model: unknown option '%s'\n", arg.c_str());
      return false;
    } else if (oOptions.file.empty()) {
      oOptions.file = arg;
    } else {
      std::fprintf(stderr, "vyrsvg model: more than one file given\n");
      return false;
    }
  }
  if (oOptions.file.empty()) {
    std::fprintf(stderr, "usage: vyrsvg model [options] FILE.svg\n");
    return false;
  }
  return true;
}

bool ReadFile(const std::string& iPath, std::string& oBytes) {
  std::ifstream file(iPath, std::ios::binary);
  if (!file) return false;
  oBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Text of a document for the DOM route: a byte-order mark picks UTF-16 and
// its byte order, as the interpreter's own reading does.
VyrUnicodeString DecodeDocument(const std::string& iBytes) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(iBytes.data());
  std::size_t size = iBytes.size();
  if (size > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes += 3;
    size -= 3;
  }
  if (size > 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
    return VyrUnicodeString::BuildFromUTF16(bytes + 2, (size - 2) / 2, bytes[0] == 0xFE);
  return VyrUnicodeString::BuildFromUTF8(reinterpret_cast<const char*>(bytes), size);
}

HRESULT Interpret(VyrMMediaSVGInterpreter& ioInterpreter, const ModelOptions& iOptions, VyrPrtModel* iopModel,
                  VyrListValVyrUnicodeString& oStatistics) {
  ioInterpreter.SetClockWiseRef(iOptions.clockwise ? 1 : 0);
  ioInterpreter.SetKeepImageOrigin(iOptions.keepImageOrigin ? 1 : 0);
  ioInterpreter.SetCurrentPath(iOptions.hasCurrentPath ? iOptions.currentPath : iOptions.file);
  HRESULT result = ioInterpreter.Interpret(&iopModel);
  ioInterpreter.GetInfos(oStatistics);
  return result;
}

}  // namespace

int VyrRunModelCommand(const std::vector<std::string>& iArgs) {
  ModelOptions options;
  if (!ParseOptions(iArgs, options)) return 2;
  std::string bytes;
  if (!ReadFile(options.file, bytes)) {
    std::fprintf(stderr, "vyrsvg model: cannot read '%s'\n", options.file.c_str());
    return 2;
  }

  VyrCheckCapture capture;
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  model->SetVisibilityDisplaySynchro(options.visibilitySynchro);
  VyrListValVyrUnicodeString statistics;
  HRESULT result = 0;
  if (options.viaDom) {
    VyrIDOMElement_var root;
    MMParsingTools::BuildParser(DecodeDocument(bytes), "SVG", root);
    VyrMMediaSVGInterpreter interpreter(root);
    result = Interpret(interpreter, options, model.Get(), statistics);
  } else {
    auto stream = VyrSmartPtr<VyrFileInputStream>::Adopt(new VyrFileInputStream(options.file));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    result = Interpret(interpreter, options, model.Get(), statistics);
  }

  VyrJsonWriter json;
  json.BeginObject();
  json.Key("result");
  json.Integer(result);
  json.Key("roots");
  VyrWriteModelRootsJson(json, *model);
  if (options.stats) {
    json.Key("statistics");
    json.BeginArray();
    for (const auto& line : statistics) json.String(line.View());
    json.EndArray();
  }
  if (options.checks) {
    json.Key("checks");
    json.BeginArray();
    for (const auto& check : capture.Reports()) {
      json.BeginObject();
      json.Key("expression");
      json.String(check.expression);
      json.Key("unit");
      json.String(check.unit);
      json.Key("line");
      json.Integer(check.line);
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
  std::string text = json.Take();
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  return result == 0 ? 0 : 1;
}
