#pragma once
// The "compare" command: compares two PNG files pixel by pixel, both
// composited on white, and may write a picture of the difference.

#include "CommandLine.h"

/// Adds the command; it answers the exit status: 0 when the pictures were compared (however much they
/// differ); 1 when a file cannot be read, the sizes differ or the difference
/// picture cannot be written; 2 for usage errors.
VyrCliCommand VyrAddCompareCommand(VyrCliCommandLine& ioLine);
