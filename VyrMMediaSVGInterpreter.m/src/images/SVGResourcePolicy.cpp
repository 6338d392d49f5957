/*
 * Turns a name given by a document into a path, decides under the policy whether it may be read,
 * and opens it. DocumentFolder checks in stages: the path is compared as text with the document's
 * folder, then the open is confined to that folder, and a path with nothing to open is resolved
 * through its links before it counts as missing. A filesystem error during these checks leads to a
 * refusal.
 */
#include <filesystem>
#include <string_view>
#include <system_error>

#include "images/SVGResourcePolicy.h"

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

// Compared name by name, so that "/doc/a" does not count as inside "/doc/ab".
bool LiesIn(const std::filesystem::path& iFile, const std::filesystem::path& iFolder) {
  auto fileName = iFile.begin();
  for (const auto& part : iFolder) {
    if (part.empty()) continue;  // the trailing "/" of a folder
    if (fileName == iFile.end() || *fileName != part) return false;
    ++fileName;
  }
  return true;
}

// Removes "." and ".." by text alone, without following links: "/doc/../etc/x" becomes "/etc/x".
// An error gives an empty path.
std::filesystem::path AbsoluteNormal(const std::string& iPath) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(iPath, error);
  return error ? std::filesystem::path() : absolute.lexically_normal();
}

// Where a name the document gives points: empty when it means nothing.
std::string PathOf(VyrSVGResourcePolicy iPolicy, const std::string& iFolder, bool iHasDocument,
                   const std::string& iName) {
  // A NUL would cut the name short at the c_str() call below.
  if (iName.empty() || iName.find('\0') != std::string::npos) return {};
  if (iName.front() == '/') return iName;
  if (!iHasDocument) return iPolicy == VyrSVGResourcePolicy::Any ? iName : std::string();
  char* pJoined = nullptr;
  std::string path;
  if (VyrMakePath(iFolder.c_str(), iName.c_str(), &pJoined) >= 0 && pJoined) path = pJoined;
  delete[] pJoined;
  return path;
}

// Whether a missing file's path, as far as it exists, stays in the folder.
bool MissingPathStaysIn(const std::string& iPath, const std::string& iFolder) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(iFolder, error);
  if (error) return false;
  // Resolves links in the part that exists and appends the rest: if "/doc/link" leads to "/etc",
  // "/doc/link/x.png" becomes "/etc/x.png" and lies outside "/doc".
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(iPath, error);
  return !error && LiesIn(resolved.lexically_normal(), folder);
}

}  // namespace

bool VyrParseSVGResourcePolicy(std::string_view iName, VyrSVGResourcePolicy& oPolicy) {
  for (const PolicyName& entry : kPolicyNames) {
    if (entry.name != iName) continue;
    oPolicy = entry.policy;
    return true;
  }
  return false;
}

SVGResourceStatus SVGOpenResource(VyrSVGResourcePolicy iPolicy, const VyrUnicodeString& iDocumentPath,
                                  const std::string& iName, VyrReadOnlyFile& ioFile) {
  if (iPolicy == VyrSVGResourcePolicy::None) return SVGResourceStatus::Refused;
  std::string folder, fileName;
  VyrSplitPath(std::string(iDocumentPath.View()), folder, fileName);
  const bool hasDocument = !iDocumentPath.IsEmpty();
  const std::string path = PathOf(iPolicy, folder, hasDocument, iName);
  if (iPolicy == VyrSVGResourcePolicy::Any) {
    if (path.empty()) return SVGResourceStatus::Missing;
    return ioFile.Open(path) == VyrFileOpenStatus::Opened ? SVGResourceStatus::Opened : SVGResourceStatus::Missing;
  }
  // The document's folder; without a document path there is none to allow.
  if (!hasDocument || path.empty()) return SVGResourceStatus::Refused;
  // A document path without a folder part means the working folder.
  if (folder.empty()) folder = ".";
  const std::filesystem::path allowed = AbsoluteNormal(folder);
  // The empty test has to come first, since LiesIn finds no part to compare in an empty folder and
  // would accept every file.
  if (allowed.empty() || !LiesIn(AbsoluteNormal(path), allowed)) return SVGResourceStatus::Refused;
  switch (ioFile.Open(path, &folder)) {
    case VyrFileOpenStatus::Opened: return SVGResourceStatus::Opened;
    case VyrFileOpenStatus::Outside: return SVGResourceStatus::Refused;
    case VyrFileOpenStatus::Missing: break;
  }
  // Telling Missing for a path that leads outside would reveal whether a file exists there.
  return MissingPathStaysIn(path, folder) ? SVGResourceStatus::Missing : SVGResourceStatus::Refused;
}
