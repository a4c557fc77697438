// LocalSave's encodings over an in-memory store.
#include <chrono>
#include <climits>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "game/frame/DateText.h"
#include "game/frame/LocalSave.h"

namespace game {
namespace {

// Each test gets an empty in-memory store, installed as the current one that LocalSave works on.
// The tests write through LocalSave and read the raw store, or plant a raw value and read it
// through LocalSave, so a fault shared by writer and reader cannot hide in a round trip. Where a
// value is replaced or refused, a LogCapture made just before the call checks the warning too.
class LocalSaveTest : public testing::Test {
protected:
  // m_store is already built here, since member initialisers run before the constructor's body.
  LocalSaveTest() { engine::PrefStore::SetCurrent(m_store.get()); }
  // The body runs before m_store is destroyed, so the current pointer never outlives the store.
  ~LocalSaveTest() override { engine::PrefStore::SetCurrent(nullptr); }
  std::unique_ptr<engine::PrefStore> m_store = engine::PrefStore::InMemory();
};

TEST_F(LocalSaveTest, BooleanIsTrueOnlyForOne) {
  EXPECT_TRUE(LocalSave::GetBool("Worker_1_1", true)) << "absent: the default";
  EXPECT_FALSE(LocalSave::GetBool("Worker_1_1", false));
  const struct {
    int stored;
    bool read;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    m_store->SetInt("Flag", c.stored);
    // The default is true, so each false must come from the stored number and not from the
    // fallback.
    EXPECT_EQ(LocalSave::GetBool("Flag", true), c.read) << c.stored;
  }
  m_store->SetString("Flag", "1");
  EXPECT_TRUE(LocalSave::GetBool("Flag", false)) << "a text that is wholly 1 reads as 1";
  m_store->SetString("Flag", "yes");
  EXPECT_FALSE(LocalSave::GetBool("Flag", true)) << "a text that is no integer is not the integer 1";
  LocalSave::SetBool("Flag", true);
  EXPECT_EQ(m_store->GetInt("Flag", 0), 1);
}

TEST_F(LocalSaveTest, AmountsAreTextAndUnparsableTextIsZero) {
  // The default is given as text, like a stored amount, and is parsed to a number.
  EXPECT_EQ(LocalSave::GetDouble("Gold", "180"), 180.0);
  LocalSave::SetDouble("Gold", 1.5e20);
  EXPECT_EQ(m_store->GetString("Gold"), "1.5E+20");
  EXPECT_EQ(LocalSave::GetDouble("Gold", "180"), 1.5e20);
  LocalSave::SetDouble("Gold", 1234567.5);
  EXPECT_EQ(m_store->GetString("Gold"), "1234567.5");
  m_store->SetString("Gold", "abc");
  // The default stands in only for an absent key; a text that is present but unreadable gives 0,
  // not 180.
  EXPECT_EQ(LocalSave::GetDouble("Gold", "180"), 0.0);
}

TEST_F(LocalSaveTest, ListsRoundTripAndMalformedListIsEmpty) {
  LocalSave::SetList<int>("List", {1, 2});
  // The array is wrapped in an object under "target", and a reader of the raw text has to expect
  // that.
  EXPECT_EQ(m_store->GetString("List"), R"({"target":[1,2]})");
  EXPECT_EQ(LocalSave::GetList<int>("List"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(LocalSave::GetList<int>("Absent").empty());
  m_store->SetString("List", "{not json");
  EXPECT_TRUE(LocalSave::GetList<int>("List").empty());
}

TEST_F(LocalSaveTest, AStoredIntOutsideItsRangeIsBroughtToTheNearerEndOnceAndWrittenBack) {
  const struct {
    std::optional<int> stored;
    int used;
    const char* warning; // empty: none
  } cases[] = {
      {std::nullopt, -7, ""}, // absent: the default, whatever it is
      {0, 0, ""},
      {4, 4, ""},
      {5, 4, "Reader: the stored \"Step\" is 5, outside 0 ... 4; 4 is used and stored in its place"},
      {INT_MAX, 4, "the stored \"Step\" is 2147483647, outside 0 ... 4; 4 is used"},
      {INT_MIN, 0, "the stored \"Step\" is -2147483648, outside 0 ... 4; 0 is used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-99));
    // Removes the previous case's key, without which the absent case would find a stored value.
    m_store->DeleteAll();
    if (c.stored) {
      m_store->SetInt("Step", *c.stored);
    }
    engine::LogCapture capture;
    // The default -7 lies outside 0 ... 4 on purpose: it comes back unchanged, which shows that
    // only stored values are brought into the range.
    EXPECT_EQ(LocalSave::GetIntInRange("Reader", "Step", -7, {0, 4}), c.used);
    // The first read has already replaced a stored 5 with 4, so this one finds a value in range
    // and adds no second warning.
    EXPECT_EQ(LocalSave::GetIntInRange("Reader", "Step", -7, {0, 4}), c.used) << "read again";
    EXPECT_EQ(capture.Count("\"Step\""), *c.warning == '\0' ? 0 : 1) << "one warning, then the value is in range";
    if (*c.warning != '\0') {
      EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, c.warning));
      EXPECT_EQ(m_store->GetInt("Step", -99), c.used) << "the next save keeps what the game plays with";
    }
    EXPECT_EQ(m_store->HasKey("Step"), c.stored.has_value()) << "a read writes nothing for an absent key";
  }
}

// A clock far outside the calendar (a recording's header) must not leave a date that no later start reads.
TEST_F(LocalSaveTest, DatesAreStoredOnlyAsTextsThatReadBack) {
  using namespace std::chrono;
  const local_seconds day{local_days{year{2026} / December / 21}};
  const struct {
    // The two extreme times still fit a 64-bit count of seconds but lie billions of years outside
    // the years 1 to 9999, so they are stored as the nearer end of the calendar.
    local_seconds time;
    const char* text;
    bool warned;
  } cases[] = {
      {day + hours{19}, "12/21/2026 7:00:00 PM", false},
      {kEarliestDateTime, "1/1/0001 12:00:00 AM", false},
      {local_seconds{seconds{-4'000'000'000'000'000'000}}, "1/1/0001 12:00:00 AM", true},
      {local_seconds{seconds{4'000'000'000'000'000'000}}, "12/31/9999 11:59:59 PM", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    engine::LogCapture capture;
    LocalSave::SetDate("When", c.time);
    EXPECT_EQ(m_store->GetString("When"), c.text);
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "the date for \"When\""), c.warned);
    // ClampDateTime leaves a time within the calendar as it is, so one expectation serves both the
    // plain and the clamped cases.
    EXPECT_EQ(LocalSave::GetDate("Reader", "When"), ClampDateTime(c.time));
  }
  // Planted straight in the store, because SetDate would have clamped such a year before writing
  // it.
  m_store->SetString("When", "1/1/-5000 12:00:00 AM");
  engine::LogCapture capture;
  EXPECT_EQ(LocalSave::GetDate("Reader", "When"), std::nullopt);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "Reader: the stored \"When\" is \"1/1/-5000 12:00:00 AM\", which is not a date"));
  EXPECT_EQ(LocalSave::GetDate("Reader", "Absent"), std::nullopt);
  // The capture spans both reads, so its single line is the one for the malformed date.
  EXPECT_EQ(capture.Lines().size(), 1u) << "an absent date is no warning";
}

} // namespace
} // namespace game
