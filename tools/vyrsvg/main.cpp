// vyrsvg: the command line of the SVG interpreter.

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CompareCommand.h"
#include "IccCommand.h"
#include "ModelCommand.h"
#include "RenderCommand.h"
#include "StatsCommand.h"
#include "ThemeCommand.h"

namespace {

#ifndef VYR_VERSION
// Must be a string literal when defined by the build, since --version joins it to the text before
// it at compile time.
#define VYR_VERSION "unknown"
#endif

// The options every interpreting command takes, and the batch options of
// the commands that take several files.
constexpr const char* kInterpretOptions =
    "  --no-clockwise        keep the document's y axis (y is not turned)\n"
    "  --keep-image-origin   place the image origin below the axis\n"
    "  --visibility-synchro  let display and visibility hide elements\n"
    "  --current-path PATH   document path for relative references (default: FILE)\n"
    "  --language TAG        the user's language for systemLanguage (default: from the locale)\n"
    "  --dom                 parse first, then interpret the parsed element\n"
    "  --limit NAME=VALUE    set a limit: elements, references, depth, path-segments,\n"
    "                        model-bytes, attributes or image-pixels (repeatable; see\n"
    "                        docs/limits.md)\n"
    "  --theme THEME.json    rewrite the document with a theme first (see docs/theme.md)\n"
    "  --icc-profile FILE.icc\n"
    "                        give every colour an ICC colour of the profile first (see docs/icc.md)\n"
    "  --resources any|document-folder|none\n"
    "                        which files images and colour profiles may load (default any;\n"
    "                        see docs/images.md)\n";
constexpr const char* kBatchOptions =
    "  FILE.svg|DIR|-        several files and folders make a batch (folders walked for\n"
    "                        *.svg, sorted; '-' reads standard input)\n"
    "  --jobs N              files interpreted at once in a batch (default: one per processor)\n";

// One entry per command for the help output. PrintCommandHelp hands usage and own to fputs, which
// needs a string, so a command without options of its own has an empty one rather than null.
struct CommandHelp {
  const char* name;
  const char* usage;
  bool interprets;  ///< takes the interpretation and batch options
  const char* own;  ///< the command's own options
};
// The table serves the help texts; which command runs is decided by the comparisons in RunCommand,
// so a new command needs a place in both. The order here is the order of the full usage text. The
// flag is true for model, render and stats, which adds the shared option lists to their help.
constexpr CommandHelp kCommandHelp[] = {
    {"model", "vyrsvg model [options] FILE.svg|DIR|- ...\n"
              "  (the model as JSON; a batch writes one JSON line per file, with its \"path\")\n",
     true,
     "  --stats               add the statistics lines\n"
     "  --checks              add the failed checks\n"
     "  --pretty              indent the JSON\n"},
    {"render", "vyrsvg render [options] FILE.svg|- -o OUT.png|OUT.pdf\n"
               "vyrsvg render [options] FILE.svg|DIR ... -o OUTDIR\n"
               "  (a batch writes OUTDIR/NAME.png for each file, NAME its path inside its folder)\n",
     true,
     "  -o OUT.png|OUT.pdf    the picture: a PNG of the first root, or a PDF page per root\n"
     "  -o OUTDIR             the folder of a batch's pictures\n"
     "  --scale S             device pixels (PNG) or points (PDF) per unit (default 1)\n"
     "  --width W             fit the page to W pixels wide, keeping its aspect ratio\n"
     "  --height H            fit the page to H pixels high (with --width: within both)\n"
     "  --background COLOUR   #rgb, #rrggbb, white, black or none (default: none)\n"},
    {"stats", "vyrsvg stats [options] FILE.svg|DIR|- ...\n"
              "  (the statistics lines; several files each under its path)\n",
     true,
     "  --json                one JSON object per file: \"path\", \"result\", \"statistics\"\n"
     "  --pretty              indent the JSON\n"},
    {"theme", "vyrsvg theme --theme THEME.json FILE.svg [-o OUT.svg]\n"
              "  (writes the document rewritten by the theme; standard output by default)\n",
     false, ""},
    {"icc", "vyrsvg icc --icc-profile FILE.icc FILE.svg [-o OUT.svg]\n"
            "  (writes the document with the profile's ICC colours; standard output by default)\n",
     false, ""},
    {"compare", "vyrsvg compare A.png B.png [-o DIFF.png] [--threshold T]\n"
                "  (both composited on white; prints the share of pixels that differ)\n",
     false,
     "  -o DIFF.png           differing pixels in red over a faded copy of A\n"
     "  --threshold T         a larger channel difference counts (0 to 255, default 32)\n"},
    {"help", "vyrsvg help [COMMAND]\n  (this text, or the options of one command)\n", false, ""},
};

// The shared options come between the usage lines and the command's own options. The stream is the
// caller's choice: stdout for help that was asked for, stderr after a usage error.
void PrintCommandHelp(const CommandHelp& iHelp, std::FILE* iopOut) {
  std::fputs("usage: ", iopOut);
  std::fputs(iHelp.usage, iopOut);
  if (iHelp.interprets) {
    std::fputs(kInterpretOptions, iopOut);
    std::fputs(kBatchOptions, iopOut);
  }
  std::fputs(iHelp.own, iopOut);
}

void PrintUsage(std::FILE* iopOut) {
  for (const CommandHelp& help : kCommandHelp) PrintCommandHelp(help, iopOut);
  std::fputs("vyrsvg --version      the version of the command and the library\n", iopOut);
}

// Looks for the exact name. The answer points into the constant table, so it stays valid for the
// whole run, and is null for an unknown name.
const CommandHelp* FindHelp(const std::string& iName) {
  for (const CommandHelp& help : kCommandHelp)
    if (iName == help.name) return &help;
  return nullptr;
}

// Without a name it prints everything; with one, just that command's entry, and further arguments
// are ignored. An unknown name gets 2, the usage status, and its message goes to stderr so that
// stdout stays empty.
int RunHelp(const std::vector<std::string>& iArgs) {
  if (iArgs.empty()) {
    PrintUsage(stdout);
    return 0;
  }
  if (const CommandHelp* help = FindHelp(iArgs[0])) {
    PrintCommandHelp(*help, stdout);
    return 0;
  }
  std::fprintf(stderr, "vyrsvg help: unknown command '%s'\n", iArgs[0].c_str());
  return 2;
}

int RunCommand(int argc, char** argv) {
  // Skips the program name, so args[0] is the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // No arguments at all is a usage error, with the text on stderr and status 2. Help that was
    // asked for goes to stdout with status 0, so it can be piped.
    PrintUsage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    std::puts("vyrsvg " VYR_VERSION);
    return 0;
  }
  // The commands get their arguments without their own name. The --help test below needs it as the
  // sole argument: "render --help" prints help here, while "render a.svg --help" reaches the
  // render command. An unknown command with --help falls through to the message at the end.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // "vyrsvg COMMAND --help" is "vyrsvg help COMMAND".
  if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h") && FindHelp(args[0])) return RunHelp({args[0]});
  if (args[0] == "help") return RunHelp(rest);
  if (args[0] == "model") return VyrRunModelCommand(rest);
  if (args[0] == "compare") return VyrRunCompareCommand(rest);
  if (args[0] == "render") return VyrRunRenderCommand(rest);
  if (args[0] == "stats") return VyrRunStatsCommand(rest);
  if (args[0] == "theme") return VyrRunThemeCommand(rest);
  if (args[0] == "icc") return VyrRunIccCommand(rest);
  // Names match exactly, so "Render" ends up here too.
  std::fprintf(stderr, "vyrsvg: unknown command '%s'\n", args[0].c_str());
  PrintUsage(stderr);
  return 2;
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
