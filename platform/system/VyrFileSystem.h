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

/// What VyrReadOnlyFile::Open found.
enum class VyrFileOpenStatus {
  Opened,   ///< a regular file, open for reading
  Missing,  ///< no such file, not a regular file, or not readable
  Outside,  ///< the file opened lies outside the folder it was asked to be in
};

/// One regular file opened for reading by name exactly once: every later
/// question (its identity, its size, its real path, its bytes) is answered
/// from the same descriptor, so a name swapped after the open (a symbolic
/// link replaced) cannot redirect what is read. Closed when destroyed.
class VyrReadOnlyFile {
public:
  VyrReadOnlyFile() = default;
  ~VyrReadOnlyFile();
  VyrReadOnlyFile(const VyrReadOnlyFile&) = delete;
  VyrReadOnlyFile& operator=(const VyrReadOnlyFile&) = delete;

  /// Opens iPath without waiting (a FIFO or a device never blocks the
  /// open) and keeps it only when it is a regular file. With ipFolder, the
  /// real path of the opened file (its descriptor's, with every symbolic
  /// link resolved) must lie in that folder, itself resolved, or below it.
  VyrFileOpenStatus Open(const std::string& iPath, const std::string* ipFolder = nullptr);
  /// Reads the whole file; false when it is larger than iMaxBytes or a
  /// read fails. Only after a successful Open.
  bool ReadAll(std::uint64_t iMaxBytes, std::string& oBytes) const;
  std::uint64_t Size() const { return _size; }
  /// The device and file number: equal for two opens of one file.
  std::uint64_t Device() const { return _device; }
  std::uint64_t Inode() const { return _inode; }

private:
  int _fd = -1;
  std::uint64_t _size = 0;
  std::uint64_t _device = 0;
  std::uint64_t _inode = 0;
};
