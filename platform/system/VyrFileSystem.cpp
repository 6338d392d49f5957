#include "VyrFileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared name by name, so that "/doc/a" does not count as inside "/doc/ab".
bool LiesIn(const std::filesystem::path& iFile, const std::filesystem::path& iFolder) {
  auto fileName = iFile.begin();
  for (const auto& part : iFolder) {
    if (fileName == iFile.end() || *fileName != part) return false;
    ++fileName;
  }
  return true;
}

// The real path of an open descriptor, as the kernel names it; empty when
// it cannot be told (no /proc), which the callers take as "outside".
std::filesystem::path RealPathOf(int iFd) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(iFd), error);
  return error || !real.is_absolute() ? std::filesystem::path() : real;
}

}  // namespace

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
  return !error && LiesIn(file, folder);
}

VyrReadOnlyFile::~VyrReadOnlyFile() {
  if (_fd >= 0) ::close(_fd);
}

VyrFileOpenStatus VyrReadOnlyFile::Open(const std::string& iPath, const std::string* ipFolder) {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
  if (iPath.empty()) return VyrFileOpenStatus::Missing;
  const int fd = ::open(iPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return VyrFileOpenStatus::Missing;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return VyrFileOpenStatus::Missing;
  }
  if (ipFolder) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(ipFolder->empty() ? "." : *ipFolder, error);
    const std::filesystem::path real = RealPathOf(fd);
    if (error || real.empty() || !LiesIn(real, folder)) {
      ::close(fd);
      return VyrFileOpenStatus::Outside;
    }
  }
  _fd = fd;
  _size = static_cast<std::uint64_t>(status.st_size);
  _device = static_cast<std::uint64_t>(status.st_dev);
  _inode = static_cast<std::uint64_t>(status.st_ino);
  return VyrFileOpenStatus::Opened;
}

bool VyrReadOnlyFile::ReadAll(std::uint64_t iMaxBytes, std::string& oBytes) const {
  oBytes.clear();
  if (_fd < 0 || _size > iMaxBytes) return false;
  oBytes.resize(static_cast<std::size_t>(_size));
  std::size_t done = 0;
  while (done < oBytes.size()) {
    const ssize_t got = ::pread(_fd, oBytes.data() + done, oBytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  // A file that shrank since the open is read as far as it goes.
  oBytes.resize(done);
  return done > 0 || _size == 0;
}
