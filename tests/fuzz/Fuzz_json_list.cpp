// Any text as a stored list of every element type: the reader gives a value or an error, never a crash, and
// what it reads writes a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/serial/JsonWrapper.h"

namespace {

template <engine::JsonElement T> void CheckList(std::string_view json) {
  const auto read = engine::JsonWrapper::ReadList<T>(json);
  if (!read.Ok()) {
    FUZZ_CHECK(!read.Error().empty());
    return;
  }
  const std::string written = engine::JsonWrapper::WriteList(read.Value());
  const auto again = engine::JsonWrapper::ReadList<T>(written);
  FUZZ_CHECK(again.Ok());
  FUZZ_CHECK(engine::JsonWrapper::WriteList(again.Value()) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int started = StartFuzzRun();
  (void)started;
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  CheckList<std::int32_t>(json);
  CheckList<float>(json);
  CheckList<double>(json);
  CheckList<bool>(json);
  CheckList<std::string>(json);
  return 0;
}
