/*
 * Prints the interpreter's statistics of one or more files as text or JSON. VyrRunStatsCommand
 * reads the switches into one StatsOutputOptions and passes WriteStatisticsOfFile to
 * VyrCliRunFiles as the work per file. In text form, a batch input puts the file's path above its
 * lines.
 */
#include "StatsCommand.h"

#include <cstdio>

#include "Batch.h"
#include "Interpretation.h"
#include "ModelCommand.h"
#include "VyrModelJson.h"

namespace {

struct StatsOutputOptions {
  bool json = false;
  bool pretty = false;
};

// The lines as text; in a batch under the file's path, indented.
void WriteStatisticsText(const VyrListValVyrUnicodeString& iLines, const VyrCliBatchInput* ipInput) {
  std::string text = ipInput ? ipInput->path + "\n" : std::string();
  for (const auto& line : iLines) {
    if (ipInput) text += "  ";
    text += line.View();
    text += '\n';
  }
  // The text of a file goes out in one call, so that the output of files handled at once does not
  // mix.
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int WriteStatisticsOfFile(const VyrCliInterpretOptions& iOptions, const StatsOutputOptions& iOutput,
                          const VyrCliBatchInput* ipInput) {
  if (!VyrCliCheckBatchInput(ipInput, "stats", iOutput.json)) return 1;
  VyrCliInterpretation outcome;
  if (!VyrCliInterpretFile(iOptions, "stats", outcome)) return 2;
  // A failed interpretation still gets its statistics written, with the result in the JSON; the
  // exit status then turns to 1.
  if (iOutput.json) {
    VyrJsonWriter json;
    VyrCliBeginFileObject(json, ipInput);
    json.Key("result");
    json.Integer(outcome.result);
    json.Key("statistics");
    VyrCliWriteStatistics(json, outcome.statistics);
    json.EndObject();
    VyrCliWriteJson(json, iOutput.pretty);
  } else {
    WriteStatisticsText(outcome.statistics, ipInput);
  }
  return outcome.result == 0 ? 0 : 1;
}

}  // namespace

int VyrRunStatsCommand(const std::vector<std::string>& iArgs) {
  VyrCliInterpretOptions options;
  StatsOutputOptions output;
  // The reader is given the addresses of the two flags, so output must live until parsing is done.
  // Without --json, --pretty has no effect.
  const VyrCliOptionReader reader = VyrCliSwitchReader({{"--json", &output.json}, {"--pretty", &output.pretty}});
  if (!VyrCliParseArguments(iArgs, "stats", "vyrsvg stats [options] FILE.svg|DIR|- ...", reader, options)) return 2;
  auto work = [&output](const VyrCliInterpretOptions& iOptions, const VyrCliBatchInput* ipInput) {
    return WriteStatisticsOfFile(iOptions, output, ipInput);
  };
  VyrCliBatchStandIn standIn;
  if (output.json) standIn = VyrCliErrorLine;
  return VyrCliRunFiles(options, "stats", work, standIn);
}
