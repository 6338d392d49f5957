#pragma once
// "vyrsvg icc": the ICC pass alone, writing the rewritten document.

#include "CommandLine.h"

/// Adds "vyrsvg icc --icc-profile FILE.icc FILE.svg [-o OUT.svg]": inserts
/// the colour-profile definition of FILE.icc (named as given, so that the
/// written document finds it as it would be found next to it) and appends
/// the ICC colours. The profile file is not read: it need not exist where
/// the command runs. Exit status as for "vyrsvg theme".
VyrCliCommand VyrAddIccCommand(VyrCliCommandLine& ioLine);
