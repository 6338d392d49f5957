#pragma once
// The "model" command: interprets one file and writes its model as JSON, or
// many files and folders, one JSON line each.

#include <string>
#include <vector>

#include "CommandLine.h"
#include "core/VyrUnicodeString.h"

class VyrJsonWriter;

/// Writes the statistics lines of GetInfos as a JSON list of strings.
void VyrCliWriteStatistics(VyrJsonWriter& ioJson, const VyrListValVyrUnicodeString& iLines);

/// Adds the command; it answers the exit status: 0, 1 when Interpret
/// answered non-zero, 2 for usage errors and files that cannot be read (see
/// VyrCliInterpretFile).
VyrCliCommand VyrAddModelCommand(VyrCliCommandLine& ioLine);
