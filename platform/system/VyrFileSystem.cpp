/*
 * Examines paths on disk and splits or joins them as text. The std::filesystem queries take an
 * error_code, so a file system error comes back as a negative or false result instead of an
 * exception. The access check builds on the stat, while splitting and joining never touch the
 * disk.
 */
#include "VyrFileSystem.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

int VyrFileStat(const char* ipPath, VyrFileStatus* iopStatus, int) {
  if (!ipPath || !*ipPath) return -1;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(ipPath, error);
  if (error || !std::filesystem::exists(status)) return -1;
  if (iopStatus) {
    iopStatus->regular = std::filesystem::is_regular_file(status);
    // Only a regular file is asked for its size; a folder or device gets 0 and still succeeds.
    iopStatus->size = iopStatus->regular ? std::filesystem::file_size(ipPath, error) : 0;
    if (error) return -1;
  }
  return 0;
}

int _VyrFileAccess(const char* ipPath, int, int) {
  VyrFileStatus status;
  if (VyrFileStat(ipPath, &status, 0) < 0 || !status.regular) return -1;
  return ::access(ipPath, R_OK) == 0 ? 0 : -1;
}

void VyrSplitPath(const std::string& iPath, std::string& oFolder, std::string& oFileName) {
  const std::size_t slash = iPath.rfind('/');
  // The slash stays with the folder, so the two parts put together give the path again: "a/b.svg"
  // becomes "a/" and "b.svg".
  oFolder = slash == std::string::npos ? std::string() : iPath.substr(0, slash + 1);
  oFileName = slash == std::string::npos ? iPath : iPath.substr(slash + 1);
}

int VyrMakePath(const char* ipFolder, const char* ipFileName, char** opNewPath) {
  if (!opNewPath) return -1;
  *opNewPath = nullptr;
  if (!ipFolder || !ipFileName) return -1;
  std::string joined = ipFileName;
  if (*ipFolder && ipFileName[0] != '/') {
    joined = ipFolder;
    if (joined.back() != '/') joined += '/';
    joined += ipFileName;
  }
  *opNewPath = new char[joined.size() + 1];
  std::memcpy(*opNewPath, joined.c_str(), joined.size() + 1);
  return 0;
}

bool VyrPathIsInside(const std::string& iPath, const std::string& iFolder) {
  if (iPath.empty() || iFolder.empty()) return false;
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(iPath, error);
  if (error) return false;
  const std::filesystem::path folder = std::filesystem::canonical(iFolder, error);
  if (error) return false;
  // Compared name by name, so that "/doc/a" does not count as inside "/doc/ab".
  auto fileName = file.begin();
  // Running out of folder names means inside, so the folder itself counts too: "/doc/a/x" matches
  // all of "/doc/a" and leaves "x".
  for (const auto& part : folder) {
    if (fileName == file.end() || *fileName != part) return false;
    ++fileName;
  }
  return true;
}
