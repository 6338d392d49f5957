// vyrsvg: the command line of the SVG interpreter.

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CompareCommand.h"
#include "IccCommand.h"
#include "ModelCommand.h"
#include "RenderCommand.h"
#include "StatsCommand.h"
#include "ThemeCommand.h"

namespace {

// "vyrsvg help [COMMAND]", and the manual page made from the same texts.
VyrCliCommand AddHelpCommand(VyrCliCommandLine& ioLine) {
  struct Arguments {
    std::vector<std::string> topics;
    bool manual = false;
  };
  auto arguments = std::make_shared<Arguments>();
  CLI::App* app = ioLine.AddCommand("help", "this text, or the options of one command",
                                    "vyrsvg help [COMMAND]\n  (the commands, or the options of one)\n");
  ioLine.AddFlag(*app, "--man", "the manual page of vyrsvg, as roff", arguments->manual);
  ioLine.AddArguments(*app, arguments->topics);
  auto run = [&ioLine, arguments] {
    if (arguments->manual) {
      std::fputs(ioLine.ManualPage().c_str(), stdout);
      return 0;
    }
    if (arguments->topics.empty()) {
      std::fputs(ioLine.Help(nullptr).c_str(), stdout);
      return 0;
    }
    if (const CLI::App* command = ioLine.Command(arguments->topics[0])) {
      std::fputs(ioLine.Help(command).c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "vyrsvg help: unknown command '%s'\n", arguments->topics[0].c_str());
    return 2;
  };
  return {app, run};
}

int RunCommand(int argc, char** argv) {
  VyrCliCommandLine line;
  line.Register(VyrAddModelCommand(line));
  line.Register(VyrAddRenderCommand(line));
  line.Register(VyrAddStatsCommand(line));
  line.Register(VyrAddThemeCommand(line));
  line.Register(VyrAddIccCommand(line));
  line.Register(VyrAddCompareCommand(line));
  line.Register(AddHelpCommand(line));
  return line.Run(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Our code throws nothing, but the standard containers may fail to
  // allocate: that ends the command with a message instead of an abort.
  try {
    return RunCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    // A constant text written with fputs needs no string to be built, which matters when memory
    // has just run out.
    std::fputs("vyrsvg: out of memory\n", stderr);
    return 1;
  }
}
