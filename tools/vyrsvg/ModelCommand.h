#pragma once
// The "model" command: interprets one file and writes its model as JSON, or
// many files and folders, one JSON line each.

#include <string>
#include <vector>

#include "core/VyrUnicodeString.h"

class VyrJsonWriter;

/// Writes the statistics lines of GetInfos as a JSON list of strings.
void VyrCliWriteStatistics(VyrJsonWriter& ioJson, const VyrListValVyrUnicodeString& iLines);

/// Runs the command on its arguments (after the command name); answers the
/// exit status: 0, 1 when Interpret answered non-zero, 2 for usage errors
/// and files that cannot be read (see VyrCliInterpretFile).
int VyrRunModelCommand(const std::vector<std::string>& iArgs);
