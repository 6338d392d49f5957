#pragma once
// Runs the vyrsvg command of the build from a test and keeps what it wrote.

#include <string>

/// What one run of the command gave.
struct VyrCliRunResult {
  int status = -1;  ///< the exit status, -1 when it did not exit normally
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs "vyrsvg ARGS" through the shell (so iArgs may hold redirections),
/// with iStdin as its standard input.
VyrCliRunResult VyrRunCli(const std::string& iArgs, const std::string& iStdin = "");

/// Runs a shell command line as it is; VYRSVG in it names the command.
VyrCliRunResult VyrRunShell(const std::string& iCommand, const std::string& iStdin = "");
