// MILLSTONE_ASSERT(condition, message): our own invariants, checked in debug and test builds.
//
// Rules:
//   - Assert only what our own code guarantees (a context made before it is used, a counter that cannot go
//     below zero). Input from outside (a template, a table, a store, a script) never asserts: it is checked
//     where it comes in, logged, and replaced with a safe value.
//   - The message says what went wrong and what the caller forgot, as a sentence: it is the first thing a
//     reader of the failure sees.
//   - A failed assertion writes "Assertion failed: <file>:<line>: <condition>: <message>" to stderr and to the
//     log, then aborts the process (a test's death test can catch it).
//   - Release builds (NDEBUG) check nothing and do not evaluate the condition: it must have no side effects.
#pragma once

namespace engine::detail {

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace engine::detail

#ifdef NDEBUG
#define MILLSTONE_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define MILLSTONE_ASSERT(condition, message)                                                                           \
  ((condition) ? static_cast<void>(0) : ::engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
