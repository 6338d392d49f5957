/*
 * Looks up a policy by its name and applies a policy to a file path; only the document-folder
 * policy looks at the paths.
 */
#include <string_view>

#include "images/SVGResourcePolicy.h"

#include "system/VyrFileSystem.h"

namespace {

struct PolicyName {
  std::string_view name;
  VyrSVGResourcePolicy policy;
};

constexpr PolicyName kPolicyNames[] = {
    {"any", VyrSVGResourcePolicy::Any},
    {"document-folder", VyrSVGResourcePolicy::DocumentFolder},
    {"none", VyrSVGResourcePolicy::None},
};

}  // namespace

// The match is exact and case-sensitive; an unknown name returns false and leaves oPolicy as it
// was.
bool VyrParseSVGResourcePolicy(std::string_view iName, VyrSVGResourcePolicy& oPolicy) {
  for (const PolicyName& entry : kPolicyNames) {
    if (entry.name != iName) continue;
    oPolicy = entry.policy;
    return true;
  }
  return false;
}

bool SVGResourcePolicyAllows(VyrSVGResourcePolicy iPolicy, const VyrUnicodeString& iDocumentPath,
                             const std::string& iPath) {
  switch (iPolicy) {
    case VyrSVGResourcePolicy::Any: return true;
    case VyrSVGResourcePolicy::None: return false;
    case VyrSVGResourcePolicy::DocumentFolder: break;
  }
  // Without a document path there is no folder to allow.
  if (iDocumentPath.IsEmpty()) return false;
  std::string folder, fileName;
  VyrSplitPath(std::string(iDocumentPath.View()), folder, fileName);
  // An empty folder, as from a document path that names none, is taken as the current directory.
  return VyrPathIsInside(iPath, folder.empty() ? std::string(".") : folder);
}
