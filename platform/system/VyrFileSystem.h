#pragma once
// File and path operations of the host layer.

#include <cstdint>
#include <string>

/// What VyrFileStat tells about a path.
struct VyrFileStatus {
  std::uint64_t size = 0;
  bool regular = false;  ///< a regular file (not a folder, device or FIFO)
};

/// Fills ioStatus for the path; negative when it does not exist or cannot
/// be examined, 0 otherwise.
int VyrFileStat(const char* ipPath, VyrFileStatus* iopStatus, int iReserved);
/// 0 when the path is a regular file this process may read, negative
/// otherwise.
int _VyrFileAccess(const char* ipPath, int iMode, int iReserved);
/// Splits a path at its last "/" into the folder (with its "/") and the
/// file name; a path without "/" has an empty folder.
void VyrSplitPath(const std::string& iPath, std::string& oFolder, std::string& oFileName);
/// Joins a folder and a file name into a new text (free it with delete[]):
/// an absolute file name stays as it is, an empty folder gives the name.
/// Negative, with *opNewPath null, when either is null.
int VyrMakePath(const char* ipFolder, const char* ipFileName, char** opNewPath);
/// True when the path, with "..", "." and symbolic links resolved, lies in
/// the folder (itself resolved) or below it. False when either cannot be
/// resolved.
bool VyrPathIsInside(const std::string& iPath, const std::string& iFolder);
