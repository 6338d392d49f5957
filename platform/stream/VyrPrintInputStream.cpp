/*
 * Reads bytes from a C stdio file or from a block of memory, which is either copied in or only
 * viewed. A stream has to be opened first: until then Read gives 0 and Seek gives -1, without
 * marking a failure. On an open stream a short read or a refused seek sets _failed, and later
 * successful calls leave it set. AppendTo in the base class is built on Read, while the memory
 * stream copies straight from its block.
 */
#include "VyrPrintInputStream.h"

#include <cstring>

VYR_DEFINE_CLASS(VyrPrintInputStream, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrFileInputStream, VyrPrintInputStream)
VYR_DEFINE_CLASS(VyrMemoryInputStream, VyrPrintInputStream)
VYR_DEFINE_CLASS(VyrMemoryViewInputStream, VyrMemoryInputStream)

std::size_t VyrPrintInputStream::AppendTo(std::string& ioText, std::size_t iCount) {
  // With 10 bytes held, 8 asked for and 3 read, the text goes from 10 to 18 to 13 bytes and the
  // result is 3. The clamp keeps a Read that reports too much from lengthening the text.
  const std::size_t before = ioText.size();
  ioText.resize(before + iCount);
  const std::size_t count = Read(ioText.data() + before, iCount);
  ioText.resize(before + (count < iCount ? count : iCount));
  return ioText.size() - before;
}

VyrFileInputStream::~VyrFileInputStream() { Close(); }

int VyrFileInputStream::Open(const char* iMode) {
  // An open file keeps its position, its mode and its failure mark.
  if (_pFile) return 0;
  _pFile = std::fopen(_path.c_str(), iMode ? iMode : "rb");
  _failed = false;
  return _pFile ? 0 : -1;
}

int VyrFileInputStream::Seek(std::int64_t iOffset, int iOrigin) {
  if (!_pFile) return -1;
  static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // The range test comes first because iOrigin indexes the table.
  if (iOrigin < 0 || iOrigin > 2 || std::fseek(_pFile, static_cast<long>(iOffset), kOrigins[iOrigin]) != 0) {
    _failed = true;
    return -1;
  }
  return 0;
}

std::int64_t VyrFileInputStream::Tell() const { return _pFile ? std::ftell(_pFile) : -1; }

void VyrFileInputStream::Reset() {
  _failed = false;
  if (_pFile) std::clearerr(_pFile);
}

std::size_t VyrFileInputStream::Read(void* opBuffer, std::size_t iCount) {
  if (!_pFile || !opBuffer) return 0;
  std::size_t count = std::fread(opBuffer, 1, iCount, _pFile);
  if (count < iCount) _failed = true;
  return count;
}

int VyrFileInputStream::Close() {
  if (!_pFile) return -1;
  int status = std::fclose(_pFile);
  // Cleared even when fclose fails, since the handle may not be used again; the destructor's Close
  // then does nothing.
  _pFile = nullptr;
  return status == 0 ? 0 : -1;
}

VyrMemoryInputStream::VyrMemoryInputStream(const void* ipData, std::size_t iSize) {
  if (ipData && iSize) {
    const auto* bytes = static_cast<const unsigned char*>(ipData);
    _data.assign(bytes, bytes + iSize);
  }
  _pBytes = _data.data();
  _size = _data.size();
}

// Nothing is copied, so the caller's bytes must outlive the reads.
VyrMemoryInputStream::VyrMemoryInputStream(ViewTag, const void* ipData, std::size_t iSize)
    : _pBytes(static_cast<const unsigned char*>(ipData)), _size(ipData ? iSize : 0) {}

int VyrMemoryInputStream::Open(const char*) {
  ++_openCount;
  _open = true;
  _failed = false;
  _position = 0;
  return 0;
}

int VyrMemoryInputStream::Seek(std::int64_t iOffset, int iOrigin) {
  if (!_open) return -1;
  std::int64_t base = iOrigin == FromStart ? 0 : iOrigin == FromCurrent ? static_cast<std::int64_t>(_position)
                                                                          : static_cast<std::int64_t>(_size);
  std::int64_t target = base + iOffset;
  if (iOrigin < 0 || iOrigin > 2 || target < 0) {
    _failed = true;
    return -1;
  }
  // A position past the end is accepted; the next read then finds nothing.
  _position = static_cast<std::size_t>(target);
  return 0;
}

std::size_t VyrMemoryInputStream::TakeCount(std::size_t iCount) {
  // Unsigned subtraction would wrap: size 10 at position 12 must give 0.
  std::size_t available = _position < _size ? _size - _position : 0;
  std::size_t count = iCount < available ? iCount : available;
  if (count < iCount) _failed = true;
  return count;
}

std::size_t VyrMemoryInputStream::Read(void* opBuffer, std::size_t iCount) {
  if (!_open || !opBuffer) return 0;
  std::size_t count = TakeCount(iCount);
  if (count) std::memcpy(opBuffer, _pBytes + _position, count);
  _position += count;
  return count;
}

// One copy into the text, without zeroing its room first.
std::size_t VyrMemoryInputStream::AppendTo(std::string& ioText, std::size_t iCount) {
  if (!_open) return 0;
  std::size_t count = TakeCount(iCount);
  if (count) ioText.append(reinterpret_cast<const char*>(_pBytes + _position), count);
  _position += count;
  return count;
}

int VyrMemoryInputStream::Close() {
  if (!_open) return -1;
  ++_closeCount;
  _open = false;
  return 0;
}
