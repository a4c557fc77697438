// The daily sign-in: which day can be signed across calendar days, what signing stores, pays and sends,
// and how a broken stored date is read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaTestWorld.h"
#include "engine/core/Log.h"
#include "game/frame/DateText.h"
#include "game/frame/LocalSave.h"

namespace game::testing_meta {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using States = std::vector<SignState>;
// Short names, so that an expected calendar reads as a row with one state per day. The tests store
// a count of signed days and the date of the last signing, and Init works out the calendar from
// both. The day after the count opens once the interval since that date is at least 1.
constexpr SignState CanSign = SignState::CanSign;
constexpr SignState Signed = SignState::Signed;
constexpr SignState Locked = SignState::SignLock;

// Three days paying 100, 200 and 300 gold; the wallet holds 180.
class SignMgrTest : public MetaWorld {
protected:
  // The rows go in before a test calls Init, which builds the calendar from them. The log is
  // cleared last so that setting the gold leaves no message in a test's list.
  SignMgrTest() {
    AddSignDay(1, 100);
    AddSignDay(2, 200);
    AddSignDay(3, 300);
    CurrencyMgr::Instance().SetGold(180);
    m_messages.sent.clear();
  }

  static States DayStates() {
    States states;
    for (const SignInfo& info : SignMgr::Instance().SignInfoList()) {
      states.push_back(info.GetSignState());
    }
    return states;
  }

  // The text the game stores for local midnight `days` days from the clock's today.
  static std::string Midnight(int days) {
    // The time of day is cut off before the days are added, so with today at 12/21/2026,
    // Midnight(-1) is "12/20/2026 12:00:00 AM".
    return FormatGeneralDateTime(StartOfDay(engine::Clock::LocalNow()) + std::chrono::days{days});
  }
};

TEST_F(SignMgrTest, FirstStartCanSignDayOneOnly) {
  SignMgr::Instance().Init();
  EXPECT_EQ(SignMgr::Instance().LastSignedTime(), "12/20/2026 12:00:00 AM") << "absent: yesterday at 00:00";
  EXPECT_FALSE(m_store->HasKey("LastSignedTime")) << "reading writes nothing back";
  EXPECT_EQ(SignMgr::Instance().SignDay(), 0);
  EXPECT_EQ(SignMgr::Instance().DayInterval(), 1);
  EXPECT_EQ(DayStates(), (States{CanSign, Locked, Locked}));
}

TEST_F(SignMgrTest, SigningStoresTheDayAndTodayPaysAndLocksTheNextDay) {
  SignMgr::Instance().Init();
  // Signing stores today's midnight, so the interval drops to 0 and day 2 stays locked until
  // tomorrow. The task counter's message goes out first, then the sign day, then the gold: 180 +
  // 100 = 280.
  SignMgr::Instance().TrySign(1);

  EXPECT_EQ(m_store->GetInt("SignInDay", -1), 1);
  EXPECT_EQ(m_store->GetString("LastSignedTime"), "12/21/2026 12:00:00 AM");
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 280.0);
  EXPECT_EQ(SignMgr::Instance().DayInterval(), 0);
  EXPECT_EQ(DayStates(), (States{Signed, Locked, Locked}));
  EXPECT_EQ(m_messages.sent,
            (std::vector<std::string>{"TaskValueChange SignInDay", "SignDayChange 1", "GoldChange 100 280"}));
}

// The interval runs from the stored time to today's midnight, not to the current 10:00, and is cut
// toward zero. From 6 PM yesterday it is 6 hours, so 0; from 6 PM today -18 hours, also 0; from
// tomorrow's midnight -24 hours, so -1. A gap of 5 days still opens a single day.
TEST_F(SignMgrTest, AStartOnAnotherDayFindsTheNextDaySignable) {
  const struct {
    const char* name;
    int signedDays;
    std::string lastSigned; // as stored
    int interval;
    States states;
  } cases[] = {
      {"same day", 1, Midnight(0), 0, {Signed, Locked, Locked}},
      {"next day", 1, Midnight(-1), 1, {Signed, CanSign, Locked}},
      {"after a gap: missed days do not reset the count", 1, Midnight(-5), 5, {Signed, CanSign, Locked}},
      {"a year later", 2, Midnight(-365), 365, {Signed, Signed, CanSign}},
      {"less than a whole day before midnight", 1, "12/20/2026 6:00:00 PM", 0, {Signed, Locked, Locked}},
      {"clock set back", 1, Midnight(1), -1, {Signed, Locked, Locked}},
      {"a time later today: part of a day counts as none", 1, "12/21/2026 6:00:00 PM", 0, {Signed, Locked, Locked}},
      {"every day signed", 3, Midnight(-1), 1, {Signed, Signed, Signed}},
      {"count beyond the calendar", 2147483647, Midnight(-1), 1, {Signed, Signed, Signed}},
      {"a negative count would lock every day: it is 0", -2147483647 - 1, Midnight(-1), 1, {CanSign, Locked, Locked}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are overwritten in every pass, so the store needs no clearing. With the largest
    // int as the count, working out the next day must not overflow.
    m_store->SetInt("SignInDay", c.signedDays);
    m_store->SetString("LastSignedTime", c.lastSigned);
    SignMgr::Instance().Init();
    EXPECT_EQ(SignMgr::Instance().DayInterval(), c.interval);
    EXPECT_EQ(DayStates(), c.states);
  }
}

TEST_F(SignMgrTest, OneDayPerCalendarDayInOrder) {
  SignMgr::Instance().Init();
  SignMgr::Instance().TrySign(1);
  m_messages.sent.clear();

  // Later the same day nothing more can be signed, and a refused day changes, logs and sends nothing.
  engine::Clock::Advance(13h + 59min + 59s);
  // 10:00 plus 13:59:59 is 23:59:59, the last second of the same day.
  EXPECT_FALSE(SignMgr::Instance().HasCanSign());
  {
    LogCapture log;
    // A copy of the whole store shows a change to any key. Day 1 is refused as already signed,
    // days 2 and 3 as locked.
    const auto before = m_store->Entries();
    for (int day : {1, 2, 3}) {
      SignMgr::Instance().TrySign(day);
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(m_store->Entries(), before);
    EXPECT_TRUE(m_messages.sent.empty());
  }

  // Past midnight, HasCanSign works the day out again: day 2, and only day 2, opens.
  engine::Clock::Advance(1s);
  EXPECT_TRUE(SignMgr::Instance().HasCanSign());
  EXPECT_EQ(DayStates(), (States{Signed, CanSign, Locked}));
  SignMgr::Instance().TrySign(3);
  EXPECT_EQ(SignMgr::Instance().SignDay(), 1) << "day 3 cannot be signed before day 2";
  SignMgr::Instance().TrySign(2);
  EXPECT_EQ(SignMgr::Instance().SignDay(), 2);
  EXPECT_EQ(m_store->GetString("LastSignedTime"), "12/22/2026 12:00:00 AM");
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 480.0);
  EXPECT_EQ(DayStates(), (States{Signed, Signed, Locked}));
}

TEST_F(SignMgrTest, TheDateIsTheLocalOne) {
  // 20:00 UTC is already 05:00 the next morning nine hours east.
  engine::Clock::SetFixed(Dec21At10() + 10h);
  // The offset makes today 12/22 and yesterday 12/21; with UTC dates the two texts below would be
  // 12/21 and 12/20.
  engine::Clock::SetLocalOffset(std::chrono::minutes{9 * 60});
  SignMgr::Instance().Init();
  EXPECT_EQ(SignMgr::Instance().LastSignedTime(), "12/21/2026 12:00:00 AM");
  SignMgr::Instance().TrySign(1);
  EXPECT_EQ(m_store->GetString("LastSignedTime"), "12/22/2026 12:00:00 AM");
}

TEST_F(SignMgrTest, ADayTheCalendarDoesNotHaveIsReported) {
  SignMgr::Instance().Init();
  LogCapture log;
  SignMgr::Instance().TrySign(4);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "signInfo is null:4"));
  EXPECT_FALSE(m_store->HasKey("SignInDay"));

  // Start-up does not load the sign table: every day is missing.
  RefSign::cacheMap->Clear();
  SignMgr::Instance().Init();
  log.Clear();
  SignMgr::Instance().TrySign(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "signInfo is null:1"));
  EXPECT_FALSE(SignMgr::Instance().HasCanSign());
  EXPECT_TRUE(m_messages.sent.empty());
}

TEST_F(SignMgrTest, ABrokenStoredDateIsLoggedAndReadsAsAbsent) {
  const struct {
    const char* name;
    void (*store)(engine::PrefStore&);
    const char* logged;
  } cases[] = {
      {"no date", [](engine::PrefStore& s) { s.SetString("LastSignedTime", "21.12.2026"); },
       "\"21.12.2026\" is not a date"},
      {"empty text", [](engine::PrefStore& s) { s.SetString("LastSignedTime", ""); }, "\"\" is not a date"},
      {"an integer, read as its text", [](engine::PrefStore& s) { s.SetInt("LastSignedTime", 20261221); },
       "\"20261221\" is not a date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pass before signed day 1 and left its count and date behind; without this, day 1 would
    // show as Signed.
    m_store->DeleteAll();
    c.store(*m_store);
    LogCapture log;
    SignMgr::Instance().Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    EXPECT_TRUE(log.Contains("LastSignedTime"));
    // A broken date falls back to yesterday's midnight, as an absent one does, so day 1 can still
    // be signed.
    EXPECT_EQ(SignMgr::Instance().DayInterval(), 1);
    EXPECT_EQ(DayStates(), (States{CanSign, Locked, Locked}));

    SignMgr::Instance().TrySign(1);
    EXPECT_EQ(m_store->GetString("LastSignedTime"), "12/21/2026 12:00:00 AM") << "signing writes a good date";
    log.Clear();
    // RefreshList works from the date that signing has just written, so nothing is logged any
    // more.
    SignMgr::Instance().RefreshList();
    EXPECT_TRUE(log.Lines().empty());
  }
}

// The count falls back to 0, and with no date stored the interval is 1, so day 1 opens.
TEST_F(SignMgrTest, ACountStoredAsTextIsLoggedAndReadsZero) {
  m_store->SetString("SignInDay", "two");
  LogCapture log;
  SignMgr::Instance().Init();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"SignInDay\" is not an integer"));
  EXPECT_EQ(DayStates(), (States{CanSign, Locked, Locked}));
}

} // namespace
} // namespace game::testing_meta
