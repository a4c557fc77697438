// CountAllocations: counts the heap allocations (global operator new, every form) made while it lives, for
// the tests and benchmarks of "a steady frame allocates nothing". A program gets the counting operator new by
// linking the millstone_allocation_counter library. One counter at a time: a new one starts again from zero.
// Allocations on every thread are counted.
#pragma once

namespace support {

class CountAllocations {
public:
  CountAllocations();
  ~CountAllocations();
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;

  // Allocations since this scope began (not counting the stretches between Pause and Resume).
  [[nodiscard]] long Count() const;
  // Stop and start counting inside the scope (set-up work between measured frames).
  void Pause();
  void Resume();
};

} // namespace support
