/*
 * Replaces the program's global operator new and delete with versions built on malloc,
 * aligned_alloc and free, and counts allocations while a CountAllocations scope has counting
 * switched on. Each operator new form reaches CountOne exactly once, directly or through the form
 * it forwards to. The switch and the total are process-wide atomics, so the scope object itself
 * holds no state.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Both atomics are constant-initialised, so an operator new call from another file's static
// initialiser already finds them valid.
std::atomic<bool> g_counting = false;
std::atomic<long> g_allocations = 0;

// Runs inside operator new, so it must not allocate: that would recurse. It is called before the
// memory is obtained, so a failed attempt counts too.
void CountOne() {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
  }
}

} // namespace

namespace support {

CountAllocations::CountAllocations() {
  // Zeroed before counting starts, so an allocation on another thread in between is not counted
  // and then wiped.
  g_allocations = 0;
  g_counting = true;
}
CountAllocations::~CountAllocations() { g_counting = false; }
long CountAllocations::Count() const { return g_allocations.load(std::memory_order_relaxed); }
// The total is kept, and Resume adds to it.
void CountAllocations::Pause() { g_counting = false; }
void CountAllocations::Resume() { g_counting = true; }

} // namespace support

// The pair is matched (malloc / free); g++ 12 at -O2 still reads free() of a new'd pointer as a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  CountOne();
  // malloc(0) may return null, which would be taken for a failure here, so zero bytes become one.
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
// Every other form too, so no pointer from a form left to the runtime (or a sanitizer's) reaches ours
// (libraries such as the GL driver's compiler use them).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  CountOne();
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  CountOne();
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc is given a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
  if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) {
    return memory;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return operator new(size, alignment);
  } catch (const std::bad_alloc&) {
    // The exception must stop here, since leaving a noexcept function would terminate the program.
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}
// free also releases aligned_alloc memory, so alignment and size go unused.
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
