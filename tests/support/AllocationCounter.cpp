/*
 * Replaces the program's global operator new and delete with malloc and free versions, and counts
 * calls to new while a flag is up. The flag and the tally are globals shared by every
 * CountAllocations, so constructing a second one restarts the tally for the first. Pause and
 * Resume move only the flag, so the tally carries on across a pause.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
long g_allocations = 0;
} // namespace

namespace testsupport {

CountAllocations::CountAllocations() {
  g_allocations = 0;
  g_counting = true;
}
CountAllocations::~CountAllocations() { g_counting = false; }
long CountAllocations::Count() const { return g_allocations; }
void CountAllocations::Pause() { g_counting = false; }
void CountAllocations::Resume() { g_counting = true; }

} // namespace testsupport

// The pair is matched (malloc / free); g++ 12 at -O2 still reads free() of a new'd pointer as a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (g_counting) {
    ++g_allocations;
  }
  // malloc(0) may return null, which would look like exhausted memory here, so a zero size asks
  // for one byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
