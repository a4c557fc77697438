// Every tap on the HUD is answered: a refused purchase shakes its card and comes back to its place, a tap
// on the mine leaves a ripple under the finger that fades away, a held button sinks and comes back; a
// purchase and a merged worker's landing buzz, only with the vibration setting on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "game/meta/SettingsMgr.h"
#include "game/ui/TapFeedback.h"
#include "game/ui/main/MainWindow.h"

namespace game {
namespace {

using testing_ui::kFrame;
using testing_ui::UiGameWorld;

class TapFeedbackTest : public UiGameWorld {
protected:
  TapFeedbackTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
    TutorialMgr::Instance().SetTutorialID(TutorialMgr::FINISHED);
    WindowMgr::Instance().OpenWindow("MainWindow");
    Frame();
  }
  static engine::Transform& At(std::string_view path) { return *MainWindow::Instance().transform().Find(path); }
  static MapInfo& Map1() { return *MapMgr::Instance().GetMapInfoByID(1); }
};

TEST_F(TapFeedbackTest, ARefusedPurchaseShakesItsCardWhichComesBackToItsPlace) {
  struct Case {
    const char* card;
    const char* bought; // the stored count that must not change
  };
  Map1().SetWorkerNumber(1); // the free first porter is taken
  CurrencyMgr::Instance().SetGold(1e9);
  ASSERT_TRUE(Tap("MainWindow", "Root/BottomPanel/Add")); // and the free first worker
  WindowMgr::Instance().CloseWindow("NewWorkerWindow");
  RunFor(TapFeedback::SHAKE_TIME);
  CurrencyMgr::Instance().SetGold(0);
  for (const Case c : {Case{"Root/btnPorter", "Worker_Number_1"}, Case{"Root/btnMachine", "Map_Level_1"},
                       Case{"Root/BottomPanel/Add", "Upgrade_Level_Add_1"}}) {
    SCOPED_TRACE(c.card);
    engine::Transform& card = At(c.card);
    const glm::vec3 rest = card.LocalPosition();
    const int before = m_prefs->GetInt(c.bought, -1);
    ASSERT_TRUE(Tap("MainWindow", c.card));
    RunFor(TapFeedback::SHAKE_TIME / 4);
    EXPECT_GT(std::abs(card.LocalPosition().x - rest.x), 1.0f) << "shaking";
    EXPECT_EQ(card.LocalPosition().y, rest.y);
    ASSERT_TRUE(Tap("MainWindow", c.card)); // again, mid-shake
    RunFor(TapFeedback::SHAKE_TIME + 2 * kFrame);
    EXPECT_NEAR(card.LocalPosition().x, rest.x, 1e-3f) << "back at its place, not walked away";
    EXPECT_EQ(m_prefs->GetInt(c.bought, -1), before) << "nothing bought";
  }
}

TEST_F(TapFeedbackTest, AnAffordablePurchaseDoesNotShake) {
  CurrencyMgr::Instance().SetGold(1e9);
  engine::Transform& card = At("Root/btnMachine");
  const glm::vec3 rest = card.LocalPosition();
  ASSERT_TRUE(Tap("MainWindow", "Root/btnMachine"));
  RunFor(TapFeedback::SHAKE_TIME / 4);
  EXPECT_EQ(card.LocalPosition(), rest);
  EXPECT_EQ(m_prefs->GetInt("Map_Level_1", -1), 2);
}

TEST_F(TapFeedbackTest, APurchaseAndAMergedWorkerBuzzOnlyWithVibrationOn) {
  std::vector<int> buzzes; // milliseconds of each vibration asked for
  engine::Haptics::SetVibrator([&buzzes](int milliseconds) { buzzes.push_back(milliseconds); });
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "vibration on" : "vibration off");
    SettingsMgr::Instance().SetOpenVirate(on);
    buzzes.clear();
    CurrencyMgr::Instance().SetGold(0);
    ASSERT_TRUE(Tap("MainWindow", "Root/btnMachine")); // refused: no buzz
    EXPECT_TRUE(buzzes.empty());
    CurrencyMgr::Instance().SetGold(1e9);
    ASSERT_TRUE(Tap("MainWindow", "Root/btnMachine"));
    // The scene's merge shows the mask while the workers fly together and takes it away as the new one lands.
    MainWindow::Instance().SetMerge(true);
    EXPECT_EQ(buzzes.size(), on ? 1u : 0u) << "nothing while the merge is under way";
    MainWindow::Instance().SetMerge(false);
    const std::vector<int> expected =
        on ? std::vector<int>{TapFeedback::PURCHASE_VIBRATION, TapFeedback::MERGE_VIBRATION} : std::vector<int>{};
    EXPECT_EQ(buzzes, expected);
  }
  engine::Haptics::SetVibrator(nullptr);
}

TEST_F(TapFeedbackTest, ATapOnTheMineLeavesARippleUnderTheFingerThatFades) {
  const glm::vec2 finger{130, 400}; // reference pixels, top left
  engine::PointerInput::Clear();
  engine::PointerInput::Push({engine::PointerEvent::Kind::Down, finger});
  engine::PointerInput::Push({engine::PointerEvent::Kind::Up, finger});
  m_events.Process();
  engine::Transform* ripple = At("imgCtrl").Find("Ripple");
  ASSERT_NE(ripple, nullptr);
  const glm::vec3 world = ripple->Position();
  const glm::vec2 expected = engine::Canvas::ReferenceToScreen(finger);
  EXPECT_NEAR(world.x, expected.x, 0.5f);
  EXPECT_NEAR(world.y, expected.y, 0.5f);
  RunFor(TapFeedback::RIPPLE_TIME + 2 * kFrame);
  EXPECT_EQ(At("imgCtrl").Find("Ripple"), nullptr) << "gone once faded";
}

TEST_F(TapFeedbackTest, AHeldButtonSinksAndComesBackOnRelease) {
  engine::Transform& map = At("Root/btnMap");
  const glm::vec3 rest = map.LocalScale();
  WindowMgr::InstallElementLocator();
  const glm::vec2 at = *engine::PointerInput::Locate("MainWindow", "Root/btnMap");
  engine::PointerInput::SetElementLocator(nullptr);
  engine::PointerInput::Clear();
  engine::PointerInput::Push({engine::PointerEvent::Kind::Down, at});
  m_events.Process();
  EXPECT_NEAR(map.LocalScale().x, rest.x * engine::Button::kDefaultPressScale, 1e-5f);
  engine::Time::Advance(kFrame);
  engine::PointerInput::Clear();
  engine::PointerInput::Push({engine::PointerEvent::Kind::Up, at});
  m_events.Process();
  EXPECT_EQ(map.LocalScale(), rest);
}

} // namespace
} // namespace game
