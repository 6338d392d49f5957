#pragma once
// The calling thread's heap bytes as the benchmark binary's operator new
// and delete count them (usable sizes, so the allocator's rounding counts).

#include <cstddef>

std::size_t BenchHeapLive();
std::size_t BenchHeapPeak();
/// Starts a new peak from the bytes live now.
void BenchHeapResetPeak();
/// Counted allocation for libraries that take allocation functions.
void* BenchHeapAllocate(std::size_t iBytes);
void BenchHeapFree(void* ipBlock);
