#include "ModelCommand.h"

#include <cstdint>
#include <cstdio>

#include "Batch.h"
#include "Interpretation.h"
#include "VyrModelJson.h"

namespace {

struct ModelOutputOptions {
  bool stats = false;
  bool checks = false;
  bool pretty = false;
};

// One file's object: the model, or (in a batch) the reason it was not read.
int WriteModelOfFile(const VyrCliInterpretOptions& iOptions, const ModelOutputOptions& iOutput,
                     const VyrCliBatchInput* ipInput) {
  if (!VyrCliCheckBatchInput(ipInput, "model", true)) return 1;
  VyrCliInterpretation outcome;
  if (!VyrCliInterpretFile(iOptions, "model", outcome)) return 2;

  VyrJsonWriter json;
  VyrCliBeginFileObject(json, ipInput);
  VyrCliWriteModelMembers(json, outcome, iOutput.stats, iOutput.checks);
  json.EndObject();
  VyrCliWriteJson(json, iOutput.pretty);
  return outcome.result == 0 ? 0 : 1;
}

}  // namespace

void VyrCliWriteChecks(VyrJsonWriter& ioJson, const std::vector<VyrCheckReport>& iChecks) {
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

void VyrCliWriteModelMembers(VyrJsonWriter& ioJson, const VyrCliInterpretation& iOutcome, bool iStatistics,
                             bool iChecks) {
  ioJson.Key("result");
  ioJson.Integer(iOutcome.result);
  ioJson.Key("roots");
  VyrWriteModelRootsJson(ioJson, *iOutcome.model);
  if (iStatistics) {
    ioJson.Key("statistics");
    VyrCliWriteStatistics(ioJson, iOutcome.statistics);
  }
  if (iChecks) {
    ioJson.Key("checks");
    VyrCliWriteChecks(ioJson, iOutcome.checks);
    // Only the first checks are kept; this says how many more there were.
    ioJson.Key("checksDropped");
    ioJson.Integer(static_cast<std::int64_t>(iOutcome.droppedChecks));
  }
}

void VyrCliWriteStatistics(VyrJsonWriter& ioJson, const VyrListValVyrUnicodeString& iLines) {
  ioJson.BeginArray();
  for (const auto& line : iLines) ioJson.String(line.View());
  ioJson.EndArray();
}

int VyrRunModelCommand(const std::vector<std::string>& iArgs) {
  VyrCliInterpretOptions options;
  ModelOutputOptions output;
  const VyrCliOptionReader readOutputOption = VyrCliSwitchReader(
      {{"--stats", &output.stats}, {"--checks", &output.checks}, {"--pretty", &output.pretty}});
  if (!VyrCliParseArguments(iArgs, "model", "vyrsvg model [options] FILE.svg|DIR|- ...", readOutputOption, options))
    return 2;
  auto work = [&output](const VyrCliInterpretOptions& iOptions, const VyrCliBatchInput* ipInput) {
    return WriteModelOfFile(iOptions, output, ipInput);
  };
  return VyrCliRunFiles(options, "model", work, VyrCliErrorLine);
}
