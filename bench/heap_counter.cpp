// Counts the heap bytes of the calling thread, for the fixed-memory
// benchmark: every operator new and delete of the benchmark binary goes
// through here, and the XML parser's allocations too (main sets them).
// Plain mallocs inside other libraries (fonts, colour, images) are not
// counted. Thread-local counters cost a few instructions and no
// shared cache line.

#include "heap_counter.h"

#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

thread_local std::size_t tLive = 0;
thread_local std::size_t tPeak = 0;

void* Allocate(std::size_t iBytes, std::size_t iAlign) {
  void* pBlock = nullptr;
  if (iAlign <= alignof(std::max_align_t)) pBlock = std::malloc(iBytes ? iBytes : 1);
  else if (posix_memalign(&pBlock, iAlign, iBytes ? iBytes : 1) != 0) pBlock = nullptr;
  if (pBlock) {
    tLive += malloc_usable_size(pBlock);
    if (tLive > tPeak) tPeak = tLive;
  }
  return pBlock;
}

void Free(void* ipBlock) {
  if (!ipBlock) return;
  // A block freed on another thread than its own may take this thread's
  // count below zero: the counts are read as differences on one thread.
  tLive -= malloc_usable_size(ipBlock);
  std::free(ipBlock);
}

void* AllocateOrThrow(std::size_t iBytes, std::size_t iAlign) {
  if (void* pBlock = Allocate(iBytes, iAlign)) return pBlock;
  throw std::bad_alloc();
}

}  // namespace

void* BenchHeapAllocate(std::size_t iBytes) { return Allocate(iBytes, alignof(std::max_align_t)); }
void BenchHeapFree(void* ipBlock) { Free(ipBlock); }
std::size_t BenchHeapLive() { return tLive; }
std::size_t BenchHeapPeak() { return tPeak; }
void BenchHeapResetPeak() { tPeak = tLive; }

void* operator new(std::size_t iBytes) { return AllocateOrThrow(iBytes, alignof(std::max_align_t)); }
void* operator new[](std::size_t iBytes) { return AllocateOrThrow(iBytes, alignof(std::max_align_t)); }
void* operator new(std::size_t iBytes, std::align_val_t iAlign) {
  return AllocateOrThrow(iBytes, static_cast<std::size_t>(iAlign));
}
void* operator new[](std::size_t iBytes, std::align_val_t iAlign) {
  return AllocateOrThrow(iBytes, static_cast<std::size_t>(iAlign));
}
void* operator new(std::size_t iBytes, const std::nothrow_t&) noexcept {
  return Allocate(iBytes, alignof(std::max_align_t));
}
void* operator new[](std::size_t iBytes, const std::nothrow_t&) noexcept {
  return Allocate(iBytes, alignof(std::max_align_t));
}
void* operator new(std::size_t iBytes, std::align_val_t iAlign, const std::nothrow_t&) noexcept {
  return Allocate(iBytes, static_cast<std::size_t>(iAlign));
}
void* operator new[](std::size_t iBytes, std::align_val_t iAlign, const std::nothrow_t&) noexcept {
  return Allocate(iBytes, static_cast<std::size_t>(iAlign));
}
void operator delete(void* ipBlock) noexcept { Free(ipBlock); }
void operator delete[](void* ipBlock) noexcept { Free(ipBlock); }
void operator delete(void* ipBlock, std::size_t) noexcept { Free(ipBlock); }
void operator delete[](void* ipBlock, std::size_t) noexcept { Free(ipBlock); }
void operator delete(void* ipBlock, std::align_val_t) noexcept { Free(ipBlock); }
void operator delete[](void* ipBlock, std::align_val_t) noexcept { Free(ipBlock); }
void operator delete(void* ipBlock, std::size_t, std::align_val_t) noexcept { Free(ipBlock); }
void operator delete[](void* ipBlock, std::size_t, std::align_val_t) noexcept { Free(ipBlock); }
void operator delete(void* ipBlock, const std::nothrow_t&) noexcept { Free(ipBlock); }
void operator delete[](void* ipBlock, const std::nothrow_t&) noexcept { Free(ipBlock); }
void operator delete(void* ipBlock, std::align_val_t, const std::nothrow_t&) noexcept { Free(ipBlock); }
void operator delete[](void* ipBlock, std::align_val_t, const std::nothrow_t&) noexcept { Free(ipBlock); }
