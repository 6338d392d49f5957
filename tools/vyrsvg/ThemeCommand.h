#pragma once
// The theme files of vyrsvg: "vyrsvg theme" rewrites a document with one,
// and "--theme THEME.json" applies one before "model" or "render" interpret.

#include <string>
#include <vector>

#include "CommandLine.h"
#include "VyrPrintTransformation.h"

/// Reads a theme file (a JSON list of selectors with their modifiers, see
/// docs/theme.md) into a new set. False after a message on standard error
/// that names the command, the file and the place of the fault.
bool VyrCliLoadTheme(const std::string& iPath, const char* ipCommand,
                     VyrSmartPtr<VyrPrintSVGTransformation>& osTheme);

/// Adds "vyrsvg theme --theme THEME.json FILE.svg [-o OUT.svg]": it writes
/// the rewritten document to OUT.svg or standard output. Exit status 0 when
/// written, 1 when the document does not parse or the output cannot be
/// written, 2 for usage errors and unreadable or malformed files (then
/// nothing is written).
VyrCliCommand VyrAddThemeCommand(VyrCliCommandLine& ioLine);
