#pragma once
// The "model" command: interprets one file and writes its model as JSON, or
// many files and folders, one JSON line each.

#include <string>
#include <vector>

#include "CommandLine.h"
#include "Interpretation.h"
#include "core/VyrUnicodeString.h"

class VyrJsonWriter;

/// Writes failed checks as a JSON list of {"expression", "unit", "line",
/// "element", "elementId"}.
void VyrCliWriteChecks(VyrJsonWriter& ioJson, const std::vector<VyrCheckReport>& iChecks);

/// Writes the members of a model object into the open object: "result" (and
/// "error" after a failure, see VyrCliWriteResult),
/// "roots", and with the flags "statistics", "checks" and "checksDropped".
void VyrCliWriteModelMembers(VyrJsonWriter& ioJson, const VyrCliInterpretation& iOutcome, bool iStatistics,
                             bool iChecks);

/// Writes the statistics lines of GetInfos as a JSON list of strings.
void VyrCliWriteStatistics(VyrJsonWriter& ioJson, const VyrListValVyrUnicodeString& iLines);

/// Adds the command; it answers the exit status: 0, 1 when Interpret
/// answered non-zero, 2 for usage errors and files that cannot be read (see
/// VyrCliInterpretFile).
VyrCliCommand VyrAddModelCommand(VyrCliCommandLine& ioLine);
