#pragma once
// The "stats" command: the interpreter's statistics lines of each file, as
// text or, with --json, one JSON object per file.

#include "CommandLine.h"

/// Adds "vyrsvg stats [options] FILES...". Exit status: 0; 1 when a file
/// could not be read or interpreted; 2 for usage errors (and a single
/// unreadable file).
VyrCliCommand VyrAddStatsCommand(VyrCliCommandLine& ioLine);
