/*
 * Interprets each input and prints its statistics lines as text or JSON. When the command runs, it
 * settles the inputs, checks that --pretty suits them and hands VyrCliRunFiles a worker that deals
 * with one file at a time. The worker gets a null batch input for a file outside a batch, which
 * decides whether the path appears in the text and in the failure message.
 */
#include "StatsCommand.h"

#include <cstdio>
#include <memory>

#include "Batch.h"
#include "Interpretation.h"
#include "ModelCommand.h"
#include "VyrModelJson.h"

namespace {

constexpr const char* kUsage =
    "vyrsvg stats [options] FILE.svg|DIR|- ...\n"
    "  (the statistics lines; several files and folders make a batch, each\n"
    "  file's lines under its path)\n";

struct StatsOutputOptions {
  bool json = false;
  bool pretty = false;
};

// The lines as text; in a batch under the file's path, indented.
void WriteStatisticsText(const VyrListValVyrUnicodeString& iLines, const VyrCliBatchInput* ipInput) {
  // In a batch, the path "a.svg" with the lines "x" and "y" gives "a.svg", "  x", "  y"; outside a
  // batch just "x" and "y". The text is built whole and written in one call.
  std::string text = ipInput ? ipInput->path + "\n" : std::string();
  for (const auto& line : iLines) {
    if (ipInput) text += "  ";
    text += line.View();
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int WriteStatisticsOfFile(const VyrCliInterpretOptions& iOptions, const StatsOutputOptions& iOutput,
                          const VyrCliBatchInput* ipInput) {
  // The batch check comes before the costly interpretation and answers 1, while a false from
  // VyrCliInterpretFile answers 2.
  if (!VyrCliCheckBatchInput(ipInput, "stats", iOutput.json)) return 1;
  VyrCliInterpretation outcome;
  if (!VyrCliInterpretFile(iOptions, "stats", outcome)) return 2;
  if (iOutput.json) {
    VyrJsonWriter json;
    VyrCliBeginFileObject(json, ipInput);
    VyrCliWriteResult(json, outcome);
    json.Key("statistics");
    VyrCliWriteStatistics(json, outcome.statistics);
    json.EndObject();
    VyrCliWriteJson(json, iOutput.pretty);
  } else {
    WriteStatisticsText(outcome.statistics, ipInput);
  }
  // The output is already written here, so a failed interpretation still shows the statistics it
  // gathered before the message and status 1.
  if (outcome.result != 0) VyrCliSayFailure("stats", ipInput ? ipInput->path : std::string(), outcome);
  return outcome.result == 0 ? 0 : 1;
}

}  // namespace

VyrCliCommand VyrAddStatsCommand(VyrCliCommandLine& ioLine) {
  struct Arguments {
    VyrCliInterpretOptions options;
    StatsOutputOptions output;
  };
  auto arguments = std::make_shared<Arguments>();
  CLI::App* app = ioLine.AddCommand("stats", "the interpreter's statistics lines", kUsage);
  VyrCliAddInterpretOptions(ioLine, *app, arguments->options);
  ioLine.AddFlag(*app, "--json", "one JSON object per file: \"path\", \"result\", \"statistics\"",
                 arguments->output.json);
  ioLine.AddFlag(*app, "--pretty", "indent the JSON", arguments->output.pretty);
  auto run = [arguments] {
    // The inputs are settled first because the --pretty check below is given the same options.
    if (!VyrCliTakeInputs(arguments->options, kUsage)) return 2;
    if (!VyrCliPrettyFitsInputs("stats", arguments->output.pretty, arguments->options)) return 2;
    const StatsOutputOptions& output = arguments->output;
    // The captured reference points into the shared arguments, which the run closure holds for as
    // long as it exists.
    auto work = [&output](const VyrCliInterpretOptions& iOptions, const VyrCliBatchInput* ipInput) {
      return WriteStatisticsOfFile(iOptions, output, ipInput);
    };
    VyrCliBatchStandIn standIn;
    if (output.json) standIn = VyrCliErrorLine;
    return VyrCliRunFiles(arguments->options, "stats", work, standIn);
  };
  return {app, run};
}
