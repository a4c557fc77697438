// Heap allocations made by this benchmark program so far (AllocationCount.cpp replaces the global
// operator new to count them).
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
} // namespace bench
