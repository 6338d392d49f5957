#pragma once
// The "render" command: interprets one file and draws its model to a PNG
// or PDF file with the preview renderer.

#include "CommandLine.h"

#include "Interpretation.h"
#include "VyrPreviewRenderer.h"

/// How "render" draws a model: the format, the renderer's options and the
/// size the page is fitted to.
struct VyrCliRenderSettings {
  bool pdf = false;  ///< a PDF page per root; otherwise a PNG of the first root
  VyrPreviewOptions preview;
  /// --width, --height: the first root's page fitted to them (either or
  /// both, keeping its aspect ratio); 0 when not given.
  double width = 0.0, height = 0.0;
};

/// Reads a background colour (#rgb, #rrggbb, none, transparent, white or
/// black, the names in any case) into the options; false for another text.
bool VyrCliParseBackground(const std::string& iText, VyrPreviewOptions& ioOptions);

/// Readies the drawing of a successful interpretation's model: the scale
/// fitted to the settings' width and height. Empty, or why there is
/// nothing to draw (no root).
std::string VyrCliPrepareDrawing(const VyrCliInterpretation& iOutcome, VyrCliRenderSettings& ioSettings);

/// Adds the command; it answers the exit status: 0; 1 when Interpret
/// answered non-zero or nothing could be drawn or written; 2 for usage
/// errors and files that cannot be read (see VyrCliInterpretFile).
VyrCliCommand VyrAddRenderCommand(VyrCliCommandLine& ioLine);
