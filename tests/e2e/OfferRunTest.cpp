// The reward offers and the tutorial in the real game, headless, driven by input scripts that tap only what
// a player would: a fresh game through the four tutorial steps on the hinted controls; the flying bonus
// tapped within 61 s, its speed boost granted after the advert (the mine then earns twice as fast) and
// refused without adverts ("No Ad Ready!"); the gold offer paying whole seconds of income. Every tap must
// find its element, so a window or a bonus that is not there fails the run.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using testsupport::DumpStore;
using testsupport::LoadStore;
using testsupport::RunMillstone;
using testsupport::StoredValue;

class OfferRunTest : public ::testing::Test {
protected:
  // A fresh store, or the given dump, played headless for `seconds` with the script.
  void Play(const std::string& store, const std::string& script, int seconds, const std::string& ads) {
    std::remove(save.c_str());
    if (!store.empty()) {
      ASSERT_EQ(LoadStore(save, store), 0);
    }
    const std::string scriptPath = m_dir.Path("script.txt");
    std::ofstream(scriptPath) << script;
    const auto result = RunMillstone({"--headless", "--seconds", std::to_string(seconds), "--save", save, "--script",
                                      scriptPath, "--log", m_dir.Path("log"), "--ads", ads});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::ifstream file(m_dir.Path("log"));
    std::ostringstream text;
    text << file.rdbuf();
    m_log = text.str();
    m_stored = DumpStore(save);
    EXPECT_EQ(m_log.find("no element"), std::string::npos) << "a tap missed its element:\n" << m_log;
    EXPECT_EQ(m_log.find("[error]"), std::string::npos) << m_log;
  }
  std::string Stored(const std::string& key) const {
    const auto it = m_stored.find(key);
    return it == m_stored.end() ? "absent" : it->second.kind + " " + it->second.value;
  }
  double Gold() const { return std::stod(m_stored.at("Gold").value); }
  static size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++count;
    }
    return count;
  }

  testsupport::TempDir m_dir;
  const std::string save = m_dir.Path("s.db");
  std::string m_log;
  std::map<std::string, StoredValue> m_stored;
};

// Past the tutorial with gold for three workers and a porter: three level-1 workers on one income line,
// a gold piece each per 12-s turn of the millstone, make an income of 0.25 gold a second.
constexpr const char* kRichStore = "Gold\ttext\t5000\nTutorialID\tint\t4\n";
constexpr const char* kHire = "1 tap MainWindow Root/BottomPanel/Add\n"
                              "2 tap MainWindow Root/BottomPanel/Add\n"
                              "3 tap MainWindow Root/BottomPanel/Add\n"
                              "4 tap MainWindow Root/btnPorter\n";

// The way down to the factory opens with the first new area (2K gold), so this new player has the gold
// for it; everything else is a fresh game.
TEST_F(OfferRunTest, AFreshGameFinishesTheTutorialOnTheHintedControls) {
  Play("Gold\ttext\t2200\n",
       "1 tap MainWindow Root/BottomPanel/Add\n" // hint: hire a worker
       "2 tap NewWorkerWindow Root/btnOK\n"
       "3 tap MainWindow Root/btnPorter\n" // hint: hire a porter
       "4 tap MainWindow imgCtrl\n"        // hint: tap the mine
       "5 tap MainWindow Root/btnMachine\n"
       "6 drag 270 600 270 100 1\n", // hint: swipe up to see the factory
       9, "fill=1,load=0,show=0.5");
  EXPECT_EQ(Stored("TutorialID"), "int 4");
  EXPECT_EQ(Stored("Worker_Number_1"), "int 1");
  EXPECT_EQ(Stored("Map_Level_1"), "int 2");
}

TEST_F(OfferRunTest, TheBonusComesWithin61SecondsAndItsSpeedBoostDoublesTheMineOnlyAfterAnAdvert) {
  // The bonus is tapped as it drifts; its offer opens (its close button is there to press). The speed
  // offer is then asked for by name, so the run does not depend on the kind the bonus drew.
  const std::string offer = std::string(kHire) + "62 tap MainWindow FlyReward/Button\n"
                                                 "63 tap FlyRewardWindow Root/BG/btnClose\n"
                                                 "64 open FlyRewardWindow:Boost\n";
  const std::string boost = "65 tap FlyRewardWindow Root/BG/Speed/btnBoost\n";
  Play(kRichStore, offer, 66, "fill=1,load=0,show=0.5");
  const double atOffer = Gold();
  Play(kRichStore, offer, 126, "fill=1,load=0,show=0.5");
  const double plain = Gold() - atOffer;
  Play(kRichStore, offer + boost, 126, "fill=1,load=0,show=0.5");
  const double boosted = Gold() - atOffer;
  EXPECT_EQ(CountOf(m_log, "TestAdNetwork: the advert ran to its end"), 1u) << m_log;
  ASSERT_GT(plain, 5);
  EXPECT_GT(boosted, 1.7 * plain) << "a minute at twice the speed: " << plain << " without, " << boosted << " with";
  EXPECT_LT(boosted, 2.3 * plain);

  // Without adverts the same press grants nothing and says so.
  Play(kRichStore, offer + boost, 126, "off");
  EXPECT_EQ(Gold() - atOffer, plain);
  EXPECT_EQ(CountOf(m_log, "No Ad Ready!"), 1u);
}

TEST_F(OfferRunTest, TheGoldOfferPaysWholeSecondsOfIncome) {
  // The gift button shows after 60 s; Collect pays the offer, a tap beside the panel refuses it.
  const std::string open = std::string(kHire) + "61 tap MainWindow Root/RightPanel/gold\n";
  Play(kRichStore, open + "62 tap-at 270 900\n", 63, "off");
  const double refused = Gold();
  Play(kRichStore, open + "62 tap GoldItemWindow Root/BG/Coin/btnCollect\n", 63, "off");
  const double seconds = (Gold() - refused) / 0.25;
  EXPECT_NEAR(seconds, std::round(seconds), 1e-3) << Gold() - refused;
  EXPECT_GE(std::round(seconds), 30);
  EXPECT_LE(std::round(seconds), 59);
}

} // namespace
