#include "ModelCommand.h"

#include <cstdint>
#include <cstdio>

#include "Interpretation.h"
#include "VyrModelJson.h"

namespace {

struct ModelOutputOptions {
  bool stats = false;
  bool checks = false;
};

void WriteChecks(VyrJsonWriter& ioJson, const std::vector<VyrCheckReport>& iChecks) {
  ioJson.BeginArray();
  for (const auto& check : iChecks) {
    ioJson.BeginObject();
    ioJson.Key("expression");
    ioJson.String(check.expression);
    ioJson.Key("unit");
    ioJson.String(check.unit);
    ioJson.Key("line");
    ioJson.Integer(check.line);
    ioJson.EndObject();
  }
  ioJson.EndArray();
}

}  // namespace

int VyrRunModelCommand(const std::vector<std::string>& iArgs) {
  VyrCliInterpretOptions options;
  ModelOutputOptions output;
  auto readOutputOption = [&output](const std::vector<std::string>& iAll, std::size_t& ioIndex) {
    if (iAll[ioIndex] == "--stats") output.stats = true;
    else if (iAll[ioIndex] == "--checks") output.checks = true;
    else return VyrCliOptionResult::NotMine;
    return VyrCliOptionResult::Taken;
  };
  if (!VyrCliParseArguments(iArgs, "model", "vyrsvg model [options] FILE.svg", readOutputOption, options)) return 2;
  VyrCliInterpretation outcome;
  if (!VyrCliInterpretFile(options, "model", outcome)) return 2;

  VyrJsonWriter json;
  json.BeginObject();
  json.Key("result");
  json.Integer(outcome.result);
  json.Key("roots");
  VyrWriteModelRootsJson(json, *outcome.model);
  if (output.stats) {
    json.Key("statistics");
    json.BeginArray();
    for (const auto& line : outcome.statistics) json.String(line.View());
    json.EndArray();
  }
  if (output.checks) {
    json.Key("checks");
    WriteChecks(json, outcome.checks);
    // Only the first checks are kept; this says how many more there were.
    json.Key("checksDropped");
    json.Integer(static_cast<std::int64_t>(outcome.droppedChecks));
  }
  json.EndObject();
  std::string text = json.Take();
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  return outcome.result == 0 ? 0 : 1;
}
