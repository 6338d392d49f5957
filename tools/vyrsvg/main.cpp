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
#include "ThemeCommand.h"

namespace {
void PrintUsage(std::FILE* iopOut) {
  std::fputs(
      "usage: vyrsvg model [options] FILE.svg\n"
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
      "                        which files images may load (default any; see docs/images.md)\n"
      "  --stats               add the statistics lines\n"
      "  --checks              add the failed checks\n"
      "usage: vyrsvg render [options] FILE.svg -o OUT.png|OUT.pdf [--scale S] [--background COLOUR]\n"
      "  (the interpretation options of model, then)\n"
      "  -o OUT.png|OUT.pdf    the picture: a PNG of the first root, or a PDF page per root\n"
      "  --scale S             device pixels (PNG) or points (PDF) per unit (default 1)\n"
      "  --background COLOUR   #rgb, #rrggbb, white, black or none (default: none)\n"
      "usage: vyrsvg theme --theme THEME.json FILE.svg [-o OUT.svg]\n"
      "  (writes the document rewritten by the theme; standard output by default)\n"
      "usage: vyrsvg icc --icc-profile FILE.icc FILE.svg [-o OUT.svg]\n"
      "  (writes the document with the profile's ICC colours; standard output by default)\n"
      "usage: vyrsvg compare A.png B.png [-o DIFF.png] [--threshold T]\n"
      "  (both composited on white; prints the share of pixels that differ)\n"
      "  -o DIFF.png           differing pixels in red over a faded copy of A\n"
      "  --threshold T         a larger channel difference counts (0 to 255, default 32)\n",
      iopOut);
}

int RunCommand(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintUsage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "model") return VyrRunModelCommand({args.begin() + 1, args.end()});
  if (args[0] == "compare") return VyrRunCompareCommand({args.begin() + 1, args.end()});
  if (args[0] == "render") return VyrRunRenderCommand({args.begin() + 1, args.end()});
  if (args[0] == "theme") return VyrRunThemeCommand({args.begin() + 1, args.end()});
  if (args[0] == "icc") return VyrRunIccCommand({args.begin() + 1, args.end()});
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
    std::fputs("vyrsvg: out of memory\n", stderr);
    return 1;
  }
}
