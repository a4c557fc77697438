// The browser build's floating-point to_chars and from_chars (src/app/web/compat/charconv) against what the
// standard's give: the store, the tables and the save dumps write and read numbers through them. Built and
// run under node by scripts/web.sh test; prints each mismatch and exits 1 on any.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

int failures = 0;

void Expect(const std::string& got, const char* want, const char* what) {
  if (got != want) {
    std::printf("FAIL %s: got '%s', want '%s'\n", what, got.c_str(), want);
    ++failures;
  }
}

template <class T, class... Args> std::string Write(T value, Args... args) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, args...);
  return error == std::errc{} ? std::string(text, end) : std::string("<error>");
}

struct ReadCase {
  const char* text;
  bool ok;
  double value;
  size_t used; // characters read
};

} // namespace

int main() {
  // Shortest round trip, fixed unless scientific is shorter (fixed on a tie).
  Expect(Write(0.1), "0.1", "0.1");
  Expect(Write(100.0), "100", "100");
  Expect(Write(1e20), "1e+20", "1e20");
  Expect(Write(123456.0), "123456", "123456");
  Expect(Write(0.0001), "1e-04", "0.0001 (scientific is shorter)");
  Expect(Write(1e-5), "1e-05", "1e-5");
  Expect(Write(-2.5), "-2.5", "-2.5");
  Expect(Write(0.0), "0", "zero");
  Expect(Write(0.1f), "0.1", "0.1f");
  Expect(Write(16777216.0f), "16777216", "2^24 f");
  Expect(Write(1.0 / 3.0), "0.3333333333333333", "1/3");
  Expect(Write(3.14159f, std::chars_format::fixed, 2), "3.14", "fixed 2");
  Expect(Write(0.5, std::chars_format::general, 6), "0.5", "general 6");
  char tiny[2];
  Expect(std::to_chars(tiny, tiny + sizeof tiny, 123.5).ec == std::errc::value_too_large ? "full" : "written", "full",
         "a buffer too small");

  const ReadCase reads[] = {
      {"2.5", true, 2.5, 3}, {"-0.25x", true, -0.25, 5}, {"1e3", true, 1000, 3},
      {"0x10", true, 0, 1},  {" 1", false, 0, 0},        {"+1", false, 0, 0},
      {"", false, 0, 0},     {"abc", false, 0, 0},       {"1e999", false, 0, 5},
  };
  for (const ReadCase& c : reads) {
    double value = -7;
    const auto [end, error] = std::from_chars(c.text, c.text + std::strlen(c.text), value);
    const bool ok = error == std::errc{};
    if (ok != c.ok || (ok && (value != c.value || static_cast<size_t>(end - c.text) != c.used))) {
      std::printf("FAIL from_chars('%s'): ok %d value %g used %d\n", c.text, ok, value, static_cast<int>(end - c.text));
      ++failures;
    }
    if (!ok && value != -7) {
      std::printf("FAIL from_chars('%s') changed the value on failure\n", c.text);
      ++failures;
    }
  }
  std::printf(failures == 0 ? "charconv: all cases passed\n" : "charconv: %d case(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
