// The JSON forms of stored lists and dictionaries, and that no malformed text gets past the reader unnoticed.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/serial/JsonWrapper.h"

namespace engine {
namespace {

// Pins the exact text the writers produce, then feeds written lists back to the reader, then gives
// the reader handwritten text, both odd but valid and malformed. A read returns either a value or
// an error text, so the tests assert Ok() before they touch Value() and print Error() when that
// fails. The cases share no state and can run in any order.
TEST(JsonWrapperTest, ListsOfEveryElementTypeWriteTheirShortestForm) {
  EXPECT_EQ(JsonWrapper::WriteList<std::int32_t>({1, 2}), "{\"target\":[1,2]}");
  EXPECT_EQ(JsonWrapper::WriteList<std::int32_t>({}), "{\"target\":[]}");
  // A float has to be shortened as a float: widened to double first, 0.1F would come out as
  // 0.10000000149011612.
  EXPECT_EQ(JsonWrapper::WriteList<float>({0.1F, -2.5F}), "{\"target\":[0.1,-2.5]}");
  EXPECT_EQ(JsonWrapper::WriteList<double>({1.5e20, 0.1}), "{\"target\":[1.5e+20,0.1]}");
  EXPECT_EQ(JsonWrapper::WriteList<bool>({true, false}), "{\"target\":[true,false]}");
  EXPECT_EQ(JsonWrapper::WriteList<std::string>({"a\"b", "金"}), "{\"target\":[\"a\\\"b\",\"金\"]}");
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((JsonWrapper::WriteDictionary<std::int32_t, std::string>({1, 2}, {"x", "y"})),
            "{\"keys\":[1,2],\"values\":[\"x\",\"y\"]}");
}

TEST(JsonWrapperTest, WrittenListsReadBackEqual) {
  // These are the edges of double: both zeros, a tiny value, the largest finite one, and the
  // infinities, for which JSON's number grammar has no form.
  const std::vector<double> doubles = {0,
                                       -0.0,
                                       1e-300,
                                       1.7976931348623157e308,
                                       159.939998626709,
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};
  const auto readDoubles = JsonWrapper::ReadList<double>(JsonWrapper::WriteList(doubles));
  ASSERT_TRUE(readDoubles.Ok()) << readDoubles.Error();
  EXPECT_EQ(readDoubles.Value(), doubles);
  // 0.0 == -0.0, so the comparison above would still pass if the sign were lost; element 1 needs
  // its own check.
  EXPECT_TRUE(std::signbit(readDoubles.Value().at(1)));

  // NaN never equals itself, so it cannot be part of the list compared above.
  const auto nan = JsonWrapper::ReadList<float>(JsonWrapper::WriteList<float>({std::nanf("")}));
  ASSERT_TRUE(nan.Ok()) << nan.Error();
  EXPECT_TRUE(std::isnan(nan.Value().at(0)));

  const std::vector<std::string> texts = {"", "tab\there", "line\nbreak", "ไทย", "back\\slash"};
  const auto readTexts = JsonWrapper::ReadList<std::string>(JsonWrapper::WriteList(texts));
  ASSERT_TRUE(readTexts.Ok()) << readTexts.Error();
  EXPECT_EQ(readTexts.Value(), texts);

  const std::vector<std::int32_t> ints = {INT32_MIN, -1, 0, INT32_MAX};
  const auto readInts = JsonWrapper::ReadList<std::int32_t>(JsonWrapper::WriteList(ints));
  ASSERT_TRUE(readInts.Ok()) << readInts.Error();
  EXPECT_EQ(readInts.Value(), ints);
}

TEST(JsonWrapperTest, TextThatIsNotUtf8StillWritesReadableJson) {
  // The byte 0xff cannot occur in UTF-8. It is replaced, not refused, so such a string does not
  // read back as it was written.
  const auto read = JsonWrapper::ReadList<std::string>(JsonWrapper::WriteList<std::string>({"ok\xff"}));
  ASSERT_TRUE(read.Ok()) << read.Error();
  EXPECT_EQ(read.Value().at(0), "ok\xef\xbf\xbd"); // U+FFFD
}

TEST(JsonWrapperTest, DictionaryListsReadAsStoredEvenWhenTheirLengthsDiffer) {
  // Three keys and two values come back untouched and without an error, so whoever pairs them must
  // compare the lengths first.
  const auto read = JsonWrapper::ReadDictionary<std::int32_t, std::int32_t>("{\"keys\":[1,2,3],\"values\":[10,20]}");
  ASSERT_TRUE(read.Ok()) << read.Error();
  EXPECT_EQ(read.Value().keys, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(read.Value().values, (std::vector<std::int32_t>{10, 20}));
}

TEST(JsonWrapperTest, ToleratesWhiteSpaceOtherMembersAndMissingLists) {
  const auto spaced = JsonWrapper::ReadList<bool>(" {\n \"other\": {\"x\": [1]}, \"target\" : [ true ] } ");
  ASSERT_TRUE(spaced.Ok()) << spaced.Error();
  EXPECT_EQ(spaced.Value(), std::vector<bool>{true});
  // An absent list reads as empty, unlike one that is present with the wrong type, which is an
  // error in the cases below.
  const auto missing = JsonWrapper::ReadDictionary<std::string, float>("{}");
  ASSERT_TRUE(missing.Ok()) << missing.Error();
  EXPECT_TRUE(missing.Value().keys.empty());
  // Whole numbers are accepted in a float list, and -3e2 reads as -300. The reverse does not hold:
  // 1.5 in an int list is refused below.
  const auto numbers = JsonWrapper::ReadList<float>("{\"target\":[1, 2.5, -3e2]}");
  ASSERT_TRUE(numbers.Ok()) << numbers.Error();
  EXPECT_EQ(numbers.Value(), (std::vector<float>{1, 2.5F, -300}));
}

struct BadCase {
  const char* json;
  const char* message; // a part of the error text
};

TEST(JsonWrapperTest, MalformedTextGivesAnErrorSayingWhatIsWrong) {
  // The cases run from text that does not parse, through a wrong outer shape, to a wrong element.
  // The int limits are 2147483647 and -2147483648, so -2147483649 misses by one.
  const BadCase cases[] = {
      {"", "not valid JSON"},
      {"{\"target\":[1,", "not valid JSON"},
      {"{\"target\":[1,2]} trailing", "not valid JSON"},
      {"[1,2]", "expected an object like {\"target\":[...]}, found array"},
      {"{\"target\":5}", "\"target\" is number, expected an array"},
      {"{\"target\":[1,\"a\"]}", "element 1 of \"target\" is string, expected an int"},
      {"{\"target\":[3000000000]}", "element 0 of \"target\" is an int outside 32 bits"},
      {"{\"target\":[-2147483649]}", "an int outside 32 bits"},
      {"{\"target\":[1.5]}", "element 0 of \"target\" is number, expected an int"},
      {"{\"target\":[[1]]}", "is array, expected an int"},
      {"{\"target\":[null]}", "is null, expected an int"},
  };
  for (const BadCase& c : cases) {
    const auto read = JsonWrapper::ReadList<std::int32_t>(c.json);
    ASSERT_FALSE(read.Ok()) << c.json;
    EXPECT_NE(read.Error().find(c.message), std::string::npos) << c.json << " gave: " << read.Error();
  }
  // The keys are fine here, so the error must name the list and the element at fault. The number 1
  // is not taken for true.
  const auto badValues = JsonWrapper::ReadDictionary<std::string, bool>("{\"keys\":[\"a\"],\"values\":[1]}");
  ASSERT_FALSE(badValues.Ok());
  EXPECT_NE(badValues.Error().find("element 0 of \"values\" is number, expected a bool"), std::string::npos)
      << badValues.Error();
}

} // namespace
} // namespace engine
