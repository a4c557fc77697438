// Any text as a stored dictionary: the reader gives its two lists or an error, never a crash, and what it
// reads writes a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/serial/JsonWrapper.h"

namespace {

template <engine::JsonElement TKey, engine::JsonElement TValue> void CheckDictionary(std::string_view json) {
  const auto read = engine::JsonWrapper::ReadDictionary<TKey, TValue>(json);
  if (!read.Ok()) {
    FUZZ_CHECK(!read.Error().empty());
    return;
  }
  const std::string written = engine::JsonWrapper::WriteDictionary(read.Value().keys, read.Value().values);
  const auto again = engine::JsonWrapper::ReadDictionary<TKey, TValue>(written);
  FUZZ_CHECK(again.Ok());
  FUZZ_CHECK(engine::JsonWrapper::WriteDictionary(again.Value().keys, again.Value().values) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int started = StartFuzzRun();
  (void)started;
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  CheckDictionary<std::int32_t, std::int32_t>(json);
  CheckDictionary<std::string, double>(json);
  CheckDictionary<float, std::string>(json);
  CheckDictionary<bool, float>(json);
  CheckDictionary<double, bool>(json);
  return 0;
}
