#pragma once
// The resource policy, shared by every step that reads a file a document
// names (images, colour profiles): which name means which file, whether it
// may be read, and the one open it is read through.

#include <string>

#include "VyrMMediaSVGInterpreter.h"
#include "system/VyrFileSystem.h"

/// What opening a file a document names came to.
enum class SVGResourceStatus {
  Opened,   ///< open and allowed
  Missing,  ///< allowed, but no readable regular file is there
  Refused,  ///< the policy does not allow the name or the file it leads to
};

/// The check a refused file reports.
inline constexpr const char* kSVGResourcePolicyCheck = "the resource policy allows the file";

/// Opens the file a document names iName under iPolicy, for the document
/// at iDocumentPath (empty when the host gave none). An absolute name is
/// taken as it is; a relative one from the document's folder, or, without
/// a document path, from the working folder under Any only. The policy
/// decides on the name before anything is looked at, so a refused name is
/// refused whether or not a file is there; with DocumentFolder the opened
/// file's real path must lie in the document's folder as well, and a
/// missing file is refused when the existing part of its path leads out of
/// the folder. The file is opened once, into ioFile, and read from there.
SVGResourceStatus SVGOpenResource(VyrSVGResourcePolicy iPolicy, const VyrUnicodeString& iDocumentPath,
                                  const std::string& iName, VyrReadOnlyFile& ioFile);
