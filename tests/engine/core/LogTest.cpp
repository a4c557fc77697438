// Log::Excerpt: how much of a value from outside a log line quotes.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::Log;

TEST(LogExcerpt, QuotesUpTo200BytesAndMarksWhatItCut) {
  const std::string ascii(100, 'x'); // then 40 three-byte characters: byte 200 falls inside the 34th
  std::string mixed = ascii;
  for (int i = 0; i < 40; ++i) {
    mixed += "€";
  }
  const struct {
    const char* name;
    std::string value;
    std::string excerpt;
  } cases[] = {
      {"empty", "", ""},
      {"short", "Gold", "Gold"},
      {"exactly the limit", std::string(200, 'a'), std::string(200, 'a')},
      {"one byte over", std::string(201, 'a'), std::string(200, 'a') + "… (201 bytes)"},
      {"ten megabytes", std::string(10485760, 'z'), std::string(200, 'z') + "… (10485760 bytes)"},
      {"a character across the limit", mixed, mixed.substr(0, 199) + "… (220 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Log::Excerpt(c.value), c.excerpt);
  }
}

} // namespace
