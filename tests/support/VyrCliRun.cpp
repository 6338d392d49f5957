/*
 * Runs a shell command line with its standard input and standard error tied to temporary files,
 * while standard output comes back through a pipe.
 */
#include "VyrCliRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "VyrTestSupport.h"

namespace {

std::string ReadWholeFile(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

VyrCliRunResult VyrRunShell(const std::string& iCommand, const std::string& iStdin) {
  const std::string inPath = VyrWriteTempFile("cli-stdin.txt", iStdin);
  const std::string errPath = VyrTempPath("cli-stderr.txt");
  // The parentheses make both redirections cover the whole of iCommand, even a loop or a list.
  const std::string command = "VYRSVG='" + std::string(VYR_CLI_PATH) + "'; (" + iCommand + ") <'" + inPath +
                              "' 2>'" + errPath + "'";
  VyrCliRunResult run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[65536];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, count);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after pclose has waited for the shell, so the error file is complete.
  run.err = ReadWholeFile(errPath);
  return run;
}

VyrCliRunResult VyrRunCli(const std::string& iArgs, const std::string& iStdin) {
  return VyrRunShell("\"$VYRSVG\" " + iArgs, iStdin);
}
