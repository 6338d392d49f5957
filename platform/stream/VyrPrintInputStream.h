#pragma once
// The host's input streams: an abstract byte stream and its implementations,
// over a file and over memory (owned or the caller's).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../core/VyrObject.h"

/// A seekable source of bytes. Status results are negative on failure.
class VyrPrintInputStream : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrintInputStream)
public:
  /// Origins of Seek, as for the C library.
  enum Origin : int { FromStart = 0, FromCurrent = 1, FromEnd = 2 };

  /// Opens the stream; iMode is a C file mode such as "rb".
  virtual int Open(const char* iMode) = 0;
  /// Non-zero while the stream is open.
  virtual int IsOpen() const = 0;
  /// Non-zero while no read or seek has failed.
  virtual int IsGood() const = 0;
  virtual int Seek(std::int64_t iOffset, int iOrigin) = 0;
  /// The position, or -1 when unknown.
  virtual std::int64_t Tell() const = 0;
  /// Clears the failure state so that reading can start again.
  virtual void Reset() = 0;
  /// Reads up to iCount bytes; answers how many were read.
  virtual std::size_t Read(void* opBuffer, std::size_t iCount) = 0;
  /// Reads up to iCount bytes onto the end of ioText; answers how many were
  /// read, the text growing by that many. The text's room must be reserved
  /// first: nothing here allocates past it. A stream over memory copies
  /// straight into the text; others read into room zeroed for them.
  virtual std::size_t AppendTo(std::string& ioText, std::size_t iCount);
  virtual int Close() = 0;
};

/// A stream over a file of the file system.
class VyrFileInputStream : public VyrPrintInputStream {
  VYR_DECLARE_CLASS(VyrFileInputStream)
public:
  explicit VyrFileInputStream(std::string iPath) : _path(std::move(iPath)) {}
  ~VyrFileInputStream() override;
  int Open(const char* iMode) override;
  int IsOpen() const override { return _pFile != nullptr; }
  int IsGood() const override { return _pFile != nullptr && !_failed; }
  int Seek(std::int64_t iOffset, int iOrigin) override;
  std::int64_t Tell() const override;
  void Reset() override;
  std::size_t Read(void* opBuffer, std::size_t iCount) override;
  int Close() override;

private:
  std::string _path;
  std::FILE* _pFile = nullptr;
  bool _failed = false;
};

/// A stream over bytes in memory (copied at construction). Counts how often
/// it was opened and closed so that callers can be checked.
class VyrMemoryInputStream : public VyrPrintInputStream {
  VYR_DECLARE_CLASS(VyrMemoryInputStream)
public:
  VyrMemoryInputStream(const void* ipData, std::size_t iSize);
  int Open(const char* iMode) override;
  int IsOpen() const override { return _open; }
  int IsGood() const override { return _open && !_failed; }
  int Seek(std::int64_t iOffset, int iOrigin) override;
  std::int64_t Tell() const override { return _open ? static_cast<std::int64_t>(_position) : -1; }
  void Reset() override { _failed = false; }
  std::size_t Read(void* opBuffer, std::size_t iCount) override;
  std::size_t AppendTo(std::string& ioText, std::size_t iCount) override;
  int Close() override;

  int GetOpenCount() const { return _openCount; }
  int GetCloseCount() const { return _closeCount; }

protected:
  struct ViewTag {};
  /// Reads ipData in place, without a copy.
  VyrMemoryInputStream(ViewTag, const void* ipData, std::size_t iSize);

private:
  // How many of iCount bytes the next read gives, marking a short one as a failure.
  std::size_t TakeCount(std::size_t iCount);

  std::vector<unsigned char> _data;  // empty for a view
  const unsigned char* _pBytes = nullptr;
  std::size_t _size = 0;
  std::size_t _position = 0;
  bool _open = false;
  bool _failed = false;
  int _openCount = 0;
  int _closeCount = 0;
};

/// A stream that reads the caller's bytes where they are: no copy is made,
/// so the bytes must outlive every read. For hosts that keep the document
/// in memory anyway, where a copy would only add to the peak.
class VyrMemoryViewInputStream : public VyrMemoryInputStream {
  VYR_DECLARE_CLASS(VyrMemoryViewInputStream)
public:
  VyrMemoryViewInputStream(const void* ipData, std::size_t iSize)
      : VyrMemoryInputStream(ViewTag{}, ipData, iSize) {}
};
