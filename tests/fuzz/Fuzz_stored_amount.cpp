// Any text as a stored amount: the parse never crashes, and whatever it reads, its text reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "game/frame/NumberText.h"

namespace {

// DoubleToText is stable: a written amount reads back to a value that writes the same text.
void CheckRoundTrip(double value) {
  const std::string text = game::DoubleToText(value);
  const double back = game::ParseStoredAmount(text);
  if (std::isnan(value)) {
    FUZZ_CHECK(std::isnan(back));
    return;
  }
  FUZZ_CHECK(game::DoubleToText(back) == text);
  for (int decimals = 0; decimals <= 2; ++decimals) {
    const std::string fixed = game::FormatFixed(value, decimals);
    FUZZ_CHECK(!fixed.empty());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int started = StartFuzzRun();
  (void)started;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  double value = 0;
  if (game::ParseDouble(text, value) == game::NumberParseStatus::Ok) {
    CheckRoundTrip(value);
  }
  CheckRoundTrip(game::ParseStoredAmount(text));
  // The same bytes as a double's bit pattern, to reach every exponent.
  if (size >= sizeof(double)) {
    double bits = 0;
    std::memcpy(&bits, data, sizeof bits);
    CheckRoundTrip(bits);
  }
  std::int32_t i = 0;
  std::int64_t l = 0;
  float f = 0;
  (void)game::ParseInt32(text, i);
  (void)game::ParseInt64(text, l);
  (void)game::ParseSingle(text, f);
  (void)game::TrimText(text);
  return 0;
}
