#pragma once
// Text elements drawn with cairo: the run's font (through cairo-ft and
// fontconfig), its size, its anchor and its paint.

#include <cairo.h>

#include "model/VyrPrintModel.h"
#include "VyrPreviewGeometry.h"

/// Where the next piece of text of a drawing starts, in model units. A text
/// with a position of its own moves it there; a run without one continues
/// from where the text before it ended.
struct VyrPreviewTextPen {
  double x = 0.0, y = 0.0;
};

/// Draws the element's own string (not its children) and moves the pen past
/// it. A text with a position of its own starts a chunk there: its string
/// and the runs and spans after it that have none, which its anchor places
/// as a whole (their start, middle or end at the position); a text without
/// one continues at the pen. The shift moves the pen first. The glyphs come
/// from the font of the text attributes (the font service's sans-serif font
/// when there is none), at its height in model units, upright whichever way
/// the model's y axis points, turned by the direction, with the letter
/// spacing after each character; every alpha is multiplied by iAlpha.
/// Strings that are not valid UTF-8 are drawn up to their first fault;
/// sizes that are not positive and finite draw nothing.
void VyrPreviewDrawTextString(cairo_t* iopCairo, const VyrPrtTextElt& iText, const VyrPrtColourTable* ipColours,
                              const VyrPreviewOutlineSpace& iSpace, double iAlpha, VyrPreviewTextPen& ioPen);

/// Clips the context to the text's clipping box, in model units, after
/// saving it; false (nothing done) for a text without one. The caller
/// restores the context after drawing the text and its runs.
bool VyrPreviewClipToTextBox(cairo_t* iopCairo, const VyrPrtTextElt& iText);
