// The wallet: first-start balances, stored amount texts both ways, and the write-and-send of every assignment.
#include <limits>
#include <string>

#include "EconomyFixture.h"
#include "engine/core/Log.h"
#include "game/economy/CurrencyMgr.h"

namespace game::testing_economy {
namespace {

// Checks the wallet's round trip between memory and the preference store. The fixture supplies an
// empty in-memory store but does not run start-up, so a test can first write the stored values and
// then call Wallet().Init(), which reads both balances. In the other direction, SetGold and
// SetDiamond write the balance as text and send a message carrying the change and the new balance.
// Tests of messages create their MessageLog before the calls they observe, since it records from
// its construction on.
class CurrencyMgrTest : public EconomyFixture {};

TEST_F(CurrencyMgrTest, FirstStartHas180GoldAndNoDiamondsAndSendsNothing) {
  // Registered before Init so that a message sent while loading would be recorded.
  MessageLog log{SendType::GoldChange, SendType::DiamondChange};
  Wallet().Init();
  EXPECT_EQ(Wallet().Gold(), 180.0);
  EXPECT_EQ(Wallet().Diamond(), 0.0);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_FALSE(m_store->HasKey("Gold")) << "reading writes nothing back";
}

TEST_F(CurrencyMgrTest, StoredTextsLoad) {
  // The rows with text that is not a number read as 0, not as the 180 of a first start: the
  // default belongs to an absent key. The other balance in the same row still loads, which shows
  // that the two are read independently.
  const struct {
    const char* gold;
    const char* diamond;
    double goldRead;
    double diamondRead;
    bool warned;
  } cases[] = {
      {"130", "7", 130.0, 7.0, false},
      {"159.939998626709", "0", 159.939998626709, 0.0, false},
      {"1.23456789012346E+18", "0", 1234567890123460000.0, 0.0, false},
      {"abc", "12", 0.0, 12.0, true}, // only the bad balance is lost
      {"", "3", 0.0, 3.0, true},
  };
  // The same wallet is initialised again for each row, so Init has to replace both balances with
  // what the store now holds.
  for (const auto& c : cases) {
    m_store->SetString("Gold", c.gold);
    m_store->SetString("Diamond", c.diamond);
    // A new capture per row keeps the warning of one row from counting for the next.
    engine::LogCapture capture;
    Wallet().Init();
    EXPECT_EQ(Wallet().Gold(), c.goldRead) << c.gold;
    EXPECT_EQ(Wallet().Diamond(), c.diamondRead) << c.gold;
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "\"Gold\""), c.warned) << c.gold;
  }
}

// A hand-edited or foreign store: a balance stored as a number reads as that number; one that is NaN,
// infinite or negative is no balance and starts at 0, with a warning naming the key. Both balances alike.
TEST_F(CurrencyMgrTest, StoredBalancesOfAnotherKindOrNoAmountLoad) {
  // The store function takes the key as a parameter so that one table serves both balances. In the
  // "huge but finite" row the 15-digit text lies slightly above the largest double (...6232
  // against ...623157), so reading must settle on that maximum; an infinity would be rejected as
  // no balance. Negative zero compares equal to 0 and brings no warning.
  const struct {
    const char* name;
    void (*store)(engine::PrefStore&, std::string_view key);
    double read;
    const char* warning; // a text of the line about the key; null when none
  } cases[] = {
      {"an int", [](engine::PrefStore& s, std::string_view k) { s.SetInt(k, 125); }, 125.0, "is an int, not text"},
      {"a float", [](engine::PrefStore& s, std::string_view k) { s.SetFloat(k, 2.5f); }, 2.5, "is a float, not text"},
      {"NaN", [](engine::PrefStore& s, std::string_view k) { s.SetString(k, "NaN"); }, 0.0,
       "is \"NaN\", which is no balance"},
      {"Infinity", [](engine::PrefStore& s, std::string_view k) { s.SetString(k, "Infinity"); }, 0.0,
       "which is no balance"},
      {"-Infinity", [](engine::PrefStore& s, std::string_view k) { s.SetString(k, "-Infinity"); }, 0.0,
       "which is no balance"},
      {"negative", [](engine::PrefStore& s, std::string_view k) { s.SetString(k, "-5"); }, 0.0,
       "is \"-5\", which is no balance"},
      {"a NaN float",
       [](engine::PrefStore& s, std::string_view k) { s.SetFloat(k, std::numeric_limits<float>::quiet_NaN()); }, 0.0,
       "is a float, not text"},
      {"huge but finite", [](engine::PrefStore& s, std::string_view k) { s.SetString(k, "1.79769313486232E+308"); },
       std::numeric_limits<double>::max(), nullptr},
      {"negative zero", [](engine::PrefStore& s, std::string_view k) { s.SetString(k, "-0"); }, 0.0, nullptr},
  };
  for (const std::string_view key : {CurrencyMgr::GOLD, CurrencyMgr::DIAMOND}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(key) + ": " + c.name);
      // Removes what the previous row stored, possibly as another kind or under the other key.
      m_store->DeleteAll();
      c.store(*m_store, key);
      engine::LogCapture capture;
      Wallet().Init();
      EXPECT_EQ(key == CurrencyMgr::GOLD ? Wallet().Gold() : Wallet().Diamond(), c.read);
      // The key may stand in single or double quotes in the warning, so either form counts.
      // Comparing with the null test also checks the rows without a warning: there, no warning may
      // name the key.
      EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "'" + std::string(key) + "'") ||
                    capture.Contains(engine::LogLevel::Warning, "\"" + std::string(key) + "\""),
                c.warning != nullptr);
      if (c.warning != nullptr) {
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, c.warning));
      }
    }
  }
}

TEST_F(CurrencyMgrTest, AssignmentsAreStoredAsEnUsText) {
  Wallet().Init();
  // The texts carry at most 15 significant digits: 180 - 20.060001373291016 is stored as
  // 159.939998626709. Large amounts switch to exponent form, and the decimal mark is a point.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {180.0 - 50.0, "130"},                            // the first Merge on map 1
      {180.0 - 20.060001373291016, "159.939998626709"}, // the second worker's float price
      {1234567890123456789.0, "1.23456789012346E+18"},
      {1234567.5, "1234567.5"},
      {-25.5, "-25.5"}, // the wallet does not refuse a negative balance
  };
  for (const auto& c : cases) {
    Wallet().SetGold(c.value);
    EXPECT_EQ(m_store->GetString("Gold"), c.text);
    Wallet().SetDiamond(c.value);
    EXPECT_EQ(m_store->GetString("Diamond"), c.text);
  }
  // The last row left -25.5 in the wallet, so the large amount is assigned again before the
  // restart. The new session has just the stored text to go by, hence the digits beyond the
  // fifteenth come back as zeros.
  Wallet().SetGold(1234567890123456789.0);
  Restart();
  EXPECT_EQ(Wallet().Gold(), 1234567890123460000.0) << "15 significant digits survive a restart";
}

TEST_F(CurrencyMgrTest, EverySetterWritesAndSendsChangeAndBalanceEvenWhenUnchanged) {
  Wallet().Init();
  MessageLog log{SendType::GoldChange, SendType::DiamondChange};
  // From the initial 180 this is a change of 20, sent as argument 0, with the new balance as
  // argument 1.
  Wallet().SetGold(200.0);
  // Overwriting the store behind the wallet's back makes the second write visible. The wallet
  // compares with its own balance in memory, so the change it sends is 0.
  m_store->SetString("Gold", "stale");
  Wallet().SetGold(200.0);
  Wallet().SetDiamond(15.0);
  // An assertion that stops the test, because the lines below index the three messages.
  ASSERT_EQ(log.messages.size(), 3u);
  EXPECT_EQ(log.messages[0].args.Get<double>(0), 20.0);
  EXPECT_EQ(log.messages[0].args.Get<double>(1), 200.0);
  EXPECT_EQ(log.messages[1].args.Get<double>(0), 0.0);
  EXPECT_EQ(m_store->GetString("Gold"), "200") << "an unchanged value is written again";
  EXPECT_EQ(log.messages[2].type, SendType::DiamondChange);
  EXPECT_EQ(log.messages[2].args.Get<double>(0), 15.0);
  EXPECT_EQ(log.messages[2].args.Get<double>(1), 15.0);
}

} // namespace
} // namespace game::testing_economy
