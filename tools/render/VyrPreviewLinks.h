#pragma once
// Hyperlinks of the preview: the link annotations of a PDF page.

#include <cairo.h>

#include "model/VyrPrintModel.h"

/// Writes, for every linked group of the root, a link annotation over the
/// group's bounding box on the page (the union of what it draws): to its
/// URL, or to a destination placed at the top left of the box of a drawn
/// element carrying the identifier it names. Every element is measured
/// once, however deeply links nest. A link
/// without either target writes nothing. The context's user space must be
/// the root's model space (as while its elements are drawn); nothing is
/// drawn, and a target other than a PDF surface is left alone.
void VyrPreviewWriteLinks(cairo_t* iopCairo, const VyrPrtImageElt& iRoot);
