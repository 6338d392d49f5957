#pragma once
// The "model" command: interprets one file and writes its model as JSON.

#include <string>
#include <vector>

/// Runs the command on its arguments (after the command name); answers the
/// exit status: 0, 1 when Interpret answered non-zero, 2 for usage errors
/// and files that cannot be read (see VyrCliInterpretFile).
int VyrRunModelCommand(const std::vector<std::string>& iArgs);
