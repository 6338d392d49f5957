#pragma once
// The resource policy as a test on file paths, shared by every step that
// reads a file a document names (images, colour profiles).

#include <string>

#include "VyrMMediaSVGInterpreter.h"

/// Whether iPath may be read under iPolicy for the document at
/// iDocumentPath: always with Any, never with None; with DocumentFolder
/// only inside the document's folder (none without a document path).
bool SVGResourcePolicyAllows(VyrSVGResourcePolicy iPolicy, const VyrUnicodeString& iDocumentPath,
                             const std::string& iPath);
