#pragma once
// The bitmap image element: its handler (see core/SVGHandlers.h) and the
// step that loads its pixels from a file or a data URL.

#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// Loads the pixels named by iHref (the "xlink:href" text) onto a bitmap
/// image element: the file the name leads to (an absolute name as it is, a
/// relative one next to the document; see SVGOpenResource), then a PNG,
/// JPEG or BMP data URL. Files are read only as the context's resource
/// policy allows; a refused file counts as missing and is reported when
/// nothing else loads. Pixels of a data URL are scaled by
/// the inherited fill opacity, those of files are not. Any element that is
/// not a bitmap image is left alone.
void SVGImageReferenceStep(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                           VyrPrtGraphicPrimitiveElt* iopGPElt, const VyrUnicodeString& iHref);
