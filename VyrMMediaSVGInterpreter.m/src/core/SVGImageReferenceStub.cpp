// Stands for the image branch of the "xlink:href" step until bitmap images
// are built: an image reference loads nothing.

#include "core/SVGHrefStep.h"

void SVGImageReferenceStep(SVGParserContext&, const VyrIDOMElement_var&, VyrPrtGraphicPrimitiveElt*,
                           const VyrUnicodeString&) {}
