// Any text as an input script (--script): the parser gives commands or an error naming a line, never a crash;
// the commands it gives are in time order, at finite times that are not negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int started = StartFuzzRun();
  (void)started;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::ScriptParseResult parsed = engine::ParseInputScript(text);
  if (!parsed.error.empty()) {
    FUZZ_CHECK(parsed.errorLine >= 1);
    return 0;
  }
  double last = 0;
  for (const engine::ScriptCommand& command : parsed.commands) {
    FUZZ_CHECK(std::isfinite(command.time) && command.time >= 0);
    FUZZ_CHECK(command.time >= last);
    last = command.time;
  }
  return 0;
}
