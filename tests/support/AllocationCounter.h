// CountAllocations: counts the heap allocations (global operator new) made while it lives, for tests of
// "a steady frame allocates nothing". A test program gets the counting operator new by linking the
// millstone_test_allocations library.
#pragma once

namespace testsupport {

class CountAllocations {
public:
  CountAllocations();
  ~CountAllocations();
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;

  // Allocations since this scope began (or since the last Pause, while counting).
  [[nodiscard]] long Count() const;
  // Stop and start counting inside the scope (set-up work between measured frames).
  void Pause();
  void Resume();
};

} // namespace testsupport
