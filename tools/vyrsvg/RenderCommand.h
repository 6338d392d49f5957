#pragma once
// The "render" command: interprets one file and draws its model to a PNG
// or PDF file with the preview renderer.

#include "CommandLine.h"

/// Adds the command; it answers the exit status: 0; 1 when Interpret
/// answered non-zero or nothing could be drawn or written; 2 for usage
/// errors and files that cannot be read (see VyrCliInterpretFile).
VyrCliCommand VyrAddRenderCommand(VyrCliCommandLine& ioLine);
