// Any text as a save dump (--load-save): the parser gives entries or an error naming a line, never a crash,
// and entries it reads format to a dump that reads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/prefs/SaveDump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int started = StartFuzzRun();
  (void)started;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::DumpParseResult parsed = engine::ParseDump(text);
  if (!parsed.Ok()) {
    FUZZ_CHECK(parsed.entries.empty());
    FUZZ_CHECK(parsed.error->line >= 1);
    FUZZ_CHECK(!parsed.error->message.empty());
    return 0;
  }
  const std::string written = engine::FormatDump(parsed.entries);
  const engine::DumpParseResult again = engine::ParseDump(written);
  FUZZ_CHECK(again.Ok());
  FUZZ_CHECK(engine::FormatDump(again.entries) == written);
  FUZZ_CHECK(again.entries.size() == parsed.entries.size());
  return 0;
}
