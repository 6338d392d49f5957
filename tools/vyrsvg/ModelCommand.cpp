/*
 * Interprets each input and writes its print model as a JSON object on its own. Registering the
 * command binds the flags to one shared argument block; the run step first settles the inputs,
 * then hands a per-file worker to the batch runner. The worker interprets, writes the whole object
 * and only then reports a failed interpretation, so such a file still gets its JSON.
 */
#include "ModelCommand.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "Batch.h"
#include "Interpretation.h"
#include "VyrModelJson.h"

namespace {

constexpr const char* kUsage =
    "vyrsvg model [options] FILE.svg|DIR|- ...\n"
    "  (the model as JSON; several files and folders make a batch, folders walked\n"
    "  for *.svg, sorted, '-' read from standard input: one JSON line per file,\n"
    "  with its \"path\")\n";

struct ModelOutputOptions {
  bool stats = false;
  bool checks = false;
  bool pretty = false;
};

// One file's object: the model, or (in a batch) the reason it was not read.
int WriteModelOfFile(const VyrCliInterpretOptions& iOptions, const ModelOutputOptions& iOutput,
                     const VyrCliBatchInput* ipInput) {
  // ipInput is null for a single file and set in a batch, where it also supplies the path for
  // messages.
  if (!VyrCliCheckBatchInput(ipInput, "model", true)) return 1;
  VyrCliInterpretation outcome;
  // A failed interpretation gets past this test, since VyrCliInterpretFile still answers true for
  // it; status 2 is left for input that could not be read or a malformed theme, and no JSON is
  // written here then.
  if (!VyrCliInterpretFile(iOptions, "model", outcome)) return 2;

  VyrJsonWriter json;
  VyrCliBeginFileObject(json, ipInput);
  VyrCliWriteModelMembers(json, outcome, iOutput.stats, iOutput.checks);
  json.EndObject();
  VyrCliWriteJson(json, iOutput.pretty);
  if (outcome.result != 0) VyrCliSayFailure("model", ipInput ? ipInput->path : std::string(), outcome);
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
    ioJson.Key("element");
    ioJson.String(check.element);
    ioJson.Key("elementId");
    ioJson.String(check.elementId);
    ioJson.EndObject();
  }
  ioJson.EndArray();
}

void VyrCliWriteModelMembers(VyrJsonWriter& ioJson, const VyrCliInterpretation& iOutcome, bool iStatistics,
                             bool iChecks) {
  VyrCliWriteResult(ioJson, iOutcome);
  ioJson.Key("roots");
  // The outcome must hold a model even when its result is not 0, because it is dereferenced
  // without looking at the result.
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
    // Added to the length of "checks", this gives the total of failed checks.
    ioJson.Integer(static_cast<std::int64_t>(iOutcome.droppedChecks));
  }
}

void VyrCliWriteStatistics(VyrJsonWriter& ioJson, const VyrListValVyrUnicodeString& iLines) {
  ioJson.BeginArray();
  for (const auto& line : iLines) ioJson.String(line.View());
  ioJson.EndArray();
}

VyrCliCommand VyrAddModelCommand(VyrCliCommandLine& ioLine) {
  struct Arguments {
    VyrCliInterpretOptions options;
    ModelOutputOptions output;
  };
  // Shared ownership keeps the block alive after this function returns: the flags are bound to its
  // fields and the run step reads them later.
  auto arguments = std::make_shared<Arguments>();
  CLI::App* app = ioLine.AddCommand("model", "the print model as JSON", kUsage);
  VyrCliAddInterpretOptions(ioLine, *app, arguments->options);
  ioLine.AddFlag(*app, "--stats", "add the statistics lines", arguments->output.stats);
  ioLine.AddFlag(*app, "--checks", "add the failed checks", arguments->output.checks);
  ioLine.AddFlag(*app, "--pretty", "indent the JSON", arguments->output.pretty);
  auto run = [arguments] {
    // Has to come first: it sets the options' one file, which is empty for a batch, and the
    // --pretty test depends on that difference.
    if (!VyrCliTakeInputs(arguments->options, kUsage)) return 2;
    if (!VyrCliPrettyFitsInputs("model", arguments->output.pretty, arguments->options)) return 2;
    auto work = [&output = arguments->output](const VyrCliInterpretOptions& iOptions, const VyrCliBatchInput* ipInput) {
      return WriteModelOfFile(iOptions, output, ipInput);
    };
    return VyrCliRunFiles(arguments->options, "model", work, VyrCliErrorLine);
  };
  return {app, run};
}
