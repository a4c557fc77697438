// AllocationCounter: counts heap allocations in a benchmark program, so "a steady frame allocates
// nothing" is measured, not hoped for. Link AllocationCounter.cpp into the benchmark (it replaces the
// global operator new) and read AllocationCounter::Count() around the measured code.
#pragma once

#include <atomic>
#include <cstdint>

namespace bench {

class AllocationCounter {
public:
  static std::uint64_t Count() { return s_count.load(std::memory_order_relaxed); }
  static void Add() { s_count.fetch_add(1, std::memory_order_relaxed); }

private:
  static inline std::atomic<std::uint64_t> s_count{0};
};

} // namespace bench
