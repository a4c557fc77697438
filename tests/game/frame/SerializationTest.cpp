// The stored-list and stored-dictionary wrappers: their exact JSON and how a dictionary is rebuilt on read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/frame/Serialization.h"

namespace game {
namespace {

// Compares the wrappers with literal JSON text, so key names, spacing and number form are all
// fixed here. A one-argument wrapper holds a list under "target"; a two-argument one holds a
// dictionary, written as parallel "keys" and "values" lists that are paired by index on read.
TEST(SerializationTest, ListWrapsItsTarget) {
  EXPECT_EQ(Serialization<int>(std::vector<int>{1, 2}).ToJson(), "{\"target\":[1,2]}");
  const auto read = Serialization<std::string>::FromJson("{\"target\":[\"a\",\"b\"]}");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->ToList(), (std::vector<std::string>{"a", "b"}));
}

TEST(SerializationTest, DictionaryIsRebuiltFromAsManyPairsAsTheShorterListHas) {
  // Index pairing gives 1 to 10 and 2 to 20. Key 3 has no partner, so it is left out and Find
  // returns null for it.
  const auto read = Serialization<int, int>::FromJson("{\"keys\":[1,2,3],\"values\":[10,20]}");
  ASSERT_TRUE(read.has_value());
  const auto& target = read->ToDictionary();
  ASSERT_EQ(target.Count(), 2U);
  EXPECT_EQ(*target.Find(1), 10);
  EXPECT_EQ(*target.Find(2), 20);
  EXPECT_EQ(target.Find(3), nullptr);
}

TEST(SerializationTest, DictionaryWritesItsEntriesInTheirOrder) {
  Serialization<std::string, double> wrapper;
  // "b" goes in before "a", so a dictionary that sorted its keys would fail. The double 1 is
  // written without a decimal point.
  wrapper.target.Set("b", 2.5);
  wrapper.target.Set("a", 1);
  EXPECT_EQ(wrapper.ToJson(), "{\"keys\":[\"b\",\"a\"],\"values\":[2.5,1]}");
  const auto read = Serialization<std::string, double>::FromJson(wrapper.ToJson());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->keys, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(read->target.begin()->first, "b");
}

TEST(SerializationTest, RepeatedKeyKeepsItsFirstValueAndMalformedTextIsReported) {
  engine::LogCapture log;
  const auto read = Serialization<int, int>::FromJson("{\"keys\":[4,4],\"values\":[1,2]}");
  ASSERT_TRUE(read.has_value());
  // The pair 4 to 1 stays and the later 4 to 2 is dropped with a warning; the read still succeeds.
  EXPECT_EQ(*read->ToDictionary().Find(4), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "twice"));

  EXPECT_FALSE(Serialization<int>::FromJson("{\"target\":[1,").has_value());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "stored list not valid JSON"));
}

} // namespace
} // namespace game
