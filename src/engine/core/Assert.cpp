#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  const std::string text =
      std::string("Assertion failed: ") + file + ":" + std::to_string(line) + ": " + condition + ": " + message;
  // Straight to stderr as well: the log's stderr sink may be off (tests), and the process ends here.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  Log::Error(text);
  std::abort();
}

} // namespace engine::detail
