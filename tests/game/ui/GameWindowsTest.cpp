// The game's windows built from the game's own templates: every control is where the windows look for
// it; the HUD's counters, button listeners while open, camera-height rule, boost count-downs, porter and
// new-area buttons, flying icons and its allocation-free steady frame; the map list's unlock and select;
// the new-worker window's event, seen flag and the rating after level 3.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include "UiGameWorld.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "game/economy/MapInfo.h"
#include "game/frame/Send.h"
#include "game/ui/MapWindow.h"
#include "game/ui/NewWorkerWindow.h"
#include "game/ui/RateWindow.h"
#include "game/ui/main/MainWindow.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

// Drives the game's real windows through the window manager and the tap helper, then reads the
// results from three places: the window's controls by path, the stored preferences, and the
// singletons for money, maps and tutorial. Control flows from a tap or a message to a manager, and
// from there back into an open window's labels, so tests change state first and read the text
// afterwards. The path helpers turn a missing control into a readable value instead of a crash.
// Managers are shared singletons, so each test sets the gold, tutorial step or map level that it
// depends on.
class GameWindowsTest : public UiGameWorld {
protected:
  // No window or camera is made here, so a test can still choose the tutorial step, gold or camera
  // height before the HUD opens.
  GameWindowsTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
  }
  // The main camera, at a height (the surface view is above 8).
  engine::Camera& MakeCamera(float height) {
    engine::GameObject& object = m_scene.CreateGameObject("Main Camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, height, -10});
    return object.AddComponent<engine::Camera>();
  }
  // A missing child or a child without a Text gives a marker that holds the path, so a failed
  // comparison names the control that was not found.
  static std::string TextAt(BaseWindow& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    engine::Text* text = child != nullptr ? child->gameObject().GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : "<no text at " + std::string(path) + ">";
  }
  // Asks for activity in the whole hierarchy, so a control under a hidden parent counts as hidden
  // even if its own flag is on. A path that is not found also gives false.
  static bool Shown(BaseWindow& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    return child != nullptr && child->gameObject().ActiveInHierarchy();
  }
  // Reads only the button's interactable flag, not whether it can be seen. A control that is
  // missing or has no Button gives false.
  static bool Reacts(BaseWindow& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    engine::Button* button = child != nullptr ? child->gameObject().GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->Interactable();
  }
  // The result is dereferenced unchecked, so the id must belong to a map the manager knows.
  static MapInfo& Map(int id) { return *MapMgr::Instance().GetMapInfoByID(id); }
  MainWindow& OpenHud() {
    WindowMgr::Instance().OpenWindow("MainWindow");
    return MainWindow::Instance();
  }
};

TEST_F(GameWindowsTest, EveryWindowTemplateBuildsWithAllItsControls) {
  struct Case {
    const char* name;
    // A pointer to the UIRootTwoD accessor of the canvas the window belongs on; it is called on
    // the live root inside the loop.
    engine::Canvas* (UIRootTwoD::*panel)() const;
  };
  const Case cases[] = {{"MainWindow", &UIRootTwoD::normalCanvas},     {"MapWindow", &UIRootTwoD::modalCanvas},
                        {"NewWorkerWindow", &UIRootTwoD::modalCanvas}, {"RateWindow", &UIRootTwoD::modalCanvas},
                        {"LoadingWindow", &UIRootTwoD::systemCanvas},  {"BattleWindow", &UIRootTwoD::normalCanvas},
                        {"GameOverWindow", &UIRootTwoD::normalCanvas}, {"FlyRewardWindow", &UIRootTwoD::modalCanvas},
                        {"GoldItemWindow", &UIRootTwoD::modalCanvas},  {"VornMsgTipWindow", &UIRootTwoD::tipCanvas},
                        {"ShopWindow", &UIRootTwoD::modalCanvas},      {"SignWindow", &UIRootTwoD::modalCanvas},
                        {"SettingWindow", &UIRootTwoD::modalCanvas},   {"PauseWindow", &UIRootTwoD::modalCanvas}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each window, so a logged line is blamed on the window named in the
    // trace.
    engine::LogCapture log;
    WindowMgr::Instance().OpenWindow(c.name);
    BaseWindow* window = WindowMgr::Instance().GetWindow(c.name);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->WindowName(), c.name);
    // The window must hang directly under its canvas, not merely somewhere below it.
    EXPECT_EQ(window->transform().Parent(), &(UIRootTwoD::Instance()->*c.panel)()->transform());
    // Opening must log nothing at Warning or above; lower levels are allowed. The message is
    // printed so that a failure says what the window complained about.
    for (const auto& line : log.Lines()) {
      EXPECT_LT(line.level, engine::LogLevel::Warning) << line.message;
    }
    WindowMgr::Instance().CloseWindow(c.name);
  }
}

TEST_F(GameWindowsTest, TheHudShowsTheWalletAndHidesTheSurfaceControlsBelowHeightEight) {
  // The camera has to stand above 8 before the HUD is read, because the surface controls checked
  // below are shown only from there.
  engine::Camera& camera = MakeCamera(10);
  MainWindow& hud = OpenHud();
  EXPECT_EQ(TextAt(hud, "Root/Money/imgMoney/Text"), "180");
  EXPECT_EQ(TextAt(hud, "Root/Diamond/imgDiamond/Text"), "0");
  EXPECT_EQ(TextAt(hud, "Root/Money/PerSecondIncome/Text"), "0.0/s");
  EXPECT_EQ(TextAt(hud, "Root/btnPorter/txtCost"), "Free");
  EXPECT_EQ(TextAt(hud, "Root/btnMachine/txtCost"), "2K");
  // The wallet holds 180 and the area costs 2K, so the lack mark is on. At 2500 gold the same mark
  // goes off, with no frame run in between.
  EXPECT_TRUE(Shown(hud, "Root/btnMachine/imgLack"));
  EXPECT_TRUE(Reacts(hud, "Root/btnMachine")) << "short of gold it still takes the tap, to refuse it";
  CurrencyMgr::Instance().SetGold(2500); // GoldChange refreshes the HUD at once
  EXPECT_EQ(TextAt(hud, "Root/Money/imgMoney/Text"), "2.5K");
  EXPECT_FALSE(Shown(hud, "Root/btnMachine/imgLack"));
  EXPECT_TRUE(Reacts(hud, "Root/btnMachine"));

  const char* surface[] = {"Root/btnPorter", "Root/BottomPanel", "Root/btnMachine", "imgCtrl"};
  // The limit is strict: 8.0 hides the controls and 8.01 shows them. The order goes hidden, shown,
  // hidden, shown, so both directions of the change are covered.
  for (float height : {8.0f, 10.0f, 5.0f, 8.01f}) {
    camera.transform().SetPosition({0, height, -10});
    // The height rule is applied by the HUD's frame, so moving the camera has no effect on the
    // controls until one has run.
    Frame();
    for (const char* path : surface) {
      EXPECT_EQ(Shown(hud, path), height > 8) << path << " at height " << height;
    }
  }
}

TEST_F(GameWindowsTest, BoostCountDownsShowTheFullTimeAtOnceThenTickEverySecond) {
  MainWindow& hud = OpenHud();
  EXPECT_FALSE(Shown(hud, "Root/LeftPanel/speed"));
  Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty());
  EXPECT_TRUE(Shown(hud, "Root/LeftPanel/speed"));
  EXPECT_EQ(TextAt(hud, "Root/LeftPanel/speed/Time"), "03:00");
  // Half a second in, the label still has its opening text, as the count-down rewrites it once a
  // second and not every frame.
  RunFor(0.5f);
  EXPECT_EQ(TextAt(hud, "Root/LeftPanel/speed/Time"), "03:00");
  RunFor(0.6f);
  // The remaining time is 180 minus the time run, truncated: just past the first second that is 178.
  EXPECT_EQ(TextAt(hud, "Root/LeftPanel/speed/Time"), "02:58");
  // About 2.1 seconds have now run: 180 - 2.1 = 177.9, truncated to 177, which reads 02:57.
  RunFor(1.0f);
  EXPECT_EQ(TextAt(hud, "Root/LeftPanel/speed/Time"), "02:57");
  Send::SendMsg(SendType::OpenIncomeBoost, MsgArgs::Empty());
  EXPECT_EQ(TextAt(hud, "Root/LeftPanel/income/Time"), "03:00");
  // The income boost started about 2.1 seconds after the speed boost, so a further 180 seconds is
  // enough to end both.
  RunFor(180.0f, 0.25f);
  EXPECT_FALSE(Shown(hud, "Root/LeftPanel/speed")) << "the boost has ended";
  EXPECT_FALSE(Shown(hud, "Root/LeftPanel/income"));
}

TEST_F(GameWindowsTest, ThePorterButtonBuysTheFreeFirstPorterAndReadsMaxAtFive) {
  TutorialMgr::Instance().SetTutorialID(1); // AddPorter
  MainWindow& hud = OpenHud();
  // With no gold at all, a purchase can succeed only because the first porter costs nothing.
  CurrencyMgr::Instance().SetGold(0);
  EXPECT_TRUE(Reacts(hud, "Root/btnPorter")) << "the first porter is free";
  ASSERT_TRUE(Tap("MainWindow", "Root/btnPorter"));
  EXPECT_EQ(m_prefs->GetInt("Worker_Number_1"), 1);
  EXPECT_EQ(TutorialMgr::Instance().TutorialID(), 2);
  EXPECT_EQ(TextAt(hud, "Root/btnPorter/txtCost"), "3K");
  EXPECT_TRUE(Reacts(hud, "Root/btnPorter")) << "an unaffordable porter takes the tap to refuse it";
  // The tap itself must succeed, since the button stays interactable; the refusal shows in the
  // worker count, which stays at 1.
  ASSERT_TRUE(Tap("MainWindow", "Root/btnPorter")); // not enough gold: refused
  EXPECT_EQ(m_prefs->GetInt("Worker_Number_1"), 1);
  // The count is set directly instead of buying four more porters. Gold is then set far above the
  // price, so the dead button can come only from the limit of five and not from a lack of money.
  Map(1).SetWorkerNumber(5);
  CurrencyMgr::Instance().SetGold(1e9);
  EXPECT_EQ(TextAt(hud, "Root/btnPorter/txtCost"), "Max");
  EXPECT_FALSE(Reacts(hud, "Root/btnPorter"));
}

TEST_F(GameWindowsTest, TheNewAreaButtonBuysAreasUntilItReadsMax) {
  MainWindow& hud = OpenHud();
  // Chosen to pay for both areas and leave a known rest: 60000 - 2000 = 58000, then 58000 - 50000
  // = 8000.
  CurrencyMgr::Instance().SetGold(60000);
  ASSERT_TRUE(Tap("MainWindow", "Root/btnMachine"));
  EXPECT_EQ(m_prefs->GetInt("Map_Level_1"), 2);
  EXPECT_EQ(TextAt(hud, "Root/btnMachine/txtCost"), "50K");
  ASSERT_TRUE(Tap("MainWindow", "Root/btnMachine"));
  EXPECT_EQ(m_prefs->GetInt("Map_Level_1"), 3);
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 8000);
  EXPECT_EQ(TextAt(hud, "Root/btnMachine/txtCost"), "Max");
  EXPECT_FALSE(Reacts(hud, "Root/btnMachine"));
}

TEST_F(GameWindowsTest, TheHudListensToItsButtonsOnlyWhileOpen) {
  MainWindow& hud = OpenHud();
  // Builds one string from the listener count of four buttons, plus a word if the input surface
  // handles any pointer event. A doubled subscription would show as a 2 in its button's place.
  auto listening = [&] {
    std::string heard;
    for (const char* path : {"Root/btnPorter", "Root/btnMachine", "Root/btnMap", "Root/RightPanel/gold"}) {
      engine::Transform* child = hud.transform().Find(path);
      heard += std::to_string(child->gameObject().GetComponent<engine::Button>()->OnClick().ListenerCount());
    }
    const auto* surface = hud.transform().Find("imgCtrl")->gameObject().GetComponent<engine::EventTrigger>();
    return heard + (surface->HandledPointerEvents() != 0 ? " surface" : "");
  };
  EXPECT_EQ(listening(), "1111 surface");
  WindowMgr::Instance().CloseWindow("MainWindow");
  // The HUD object is still read after closing, so this relies on a closed window keeping its
  // controls while dropping their listeners.
  EXPECT_EQ(listening(), "0000");
  OpenHud();
  EXPECT_EQ(listening(), "1111 surface") << "once each after opening again";
}

TEST_F(GameWindowsTest, AnInputSurfacePressSpeedsTheMineUpAndMovesTheTutorialOn) {
  // The step is set before the HUD opens; the press must then move it from 2 to 3.
  TutorialMgr::Instance().SetTutorialID(2); // SpeedUp
  OpenHud();
  Frame();
  ASSERT_TRUE(Tap("MainWindow", "imgCtrl"));
  EXPECT_EQ(MapMgr::Instance().BoostSpeed(), 2.0f) << "PointerDown reached the map manager";
  EXPECT_EQ(TutorialMgr::Instance().TutorialID(), 3);
}

TEST_F(GameWindowsTest, FlyingCoinsAndDiamondsReachTheirCountersAndGoBackToThePool) {
  MainWindow& hud = OpenHud();
  hud.ShowFlyMoney(3);
  hud.ShowFlyDiamond(2);
  engine::Transform& system = UIRootTwoD::Instance()->systemCanvas()->transform();
  int flying = 0;
  // Only active children with the pooled clone's name are counted, so other objects on the system
  // canvas do not disturb the sum of 3 coins and 2 diamonds.
  for (engine::Transform* child : system.Children()) {
    flying += child->gameObject().ActiveSelf() && child->gameObject().Name() == "FxFly(Clone)" ? 1 : 0;
  }
  EXPECT_EQ(flying, 5);
  RunFor(3.0f);
  // All five icons must be waiting in the pool, which shows they were handed back and not just
  // hidden.
  EXPECT_EQ(ObjectPool::Instance().WaitingCount("FxFly(Clone)"), 5);
  for (engine::Transform* child : system.Children()) {
    EXPECT_FALSE(child->gameObject().ActiveSelf()) << "every icon has landed";
  }
}

TEST_F(GameWindowsTest, ASteadyHudFrameAndAnUnchangedPayoutAllocateNothing) {
  MakeCamera(10);
  MainWindow& hud = OpenHud();
  Send::SendMsg(SendType::OpenBoost, MsgArgs::Empty());
  // Runs before the counter exists, so allocations made while the boost display first appears are
  // not charged to the steady frames.
  RunFor(2.0f); // first count-down texts and layout
  long frames = 0;
  long allocations = 0;
  {
    support::CountAllocations counter;
    for (int i = 0; i < 240; ++i) {
      // Advancing the clock belongs to the test's loop and not to the HUD, so it is left out of
      // the count.
      counter.Pause();
      engine::Time::Advance(testing_ui::kFrame);
      counter.Resume();
      // Calls the scene's updates directly instead of Frame(), which keeps the rest of the frame
      // loop out of the measurement.
      m_scene.RunUpdates();               // the HUD's own frame: count-downs, camera rule
      hud.OnGoldChange(MsgArgs::Empty()); // a payout of 0 gold: nothing shown changes
      ++frames;
    }
    // Read while the counter is alive, and checked only after its scope ends, so what the test
    // framework allocates is not counted.
    allocations = counter.Count();
  }
  // The count-down text changes once a second; its short text needs no heap either.
  EXPECT_EQ(allocations, 0) << "over " << frames << " frames";
}

TEST_F(GameWindowsTest, TheMapListUnlocksAndSelectsTheSecondMap) {
  // One short of the 8 million price. Unlike the HUD's area button, the unlock button does not
  // react while gold is lacking.
  CurrencyMgr::Instance().SetGold(7999999);
  WindowMgr::Instance().OpenWindow<MapWindow>();
  MapWindow& maps = MapWindow::Instance();
  RunFor(0.5f);
  EXPECT_EQ(TextAt(maps, "Root/BG/Map/Map_2/btnUnlock/txtCost"), "8M");
  EXPECT_TRUE(Shown(maps, "Root/BG/Map/Map_2/btnUnlock/imgLack"));
  EXPECT_FALSE(Reacts(maps, "Root/BG/Map/Map_2/btnUnlock"));
  EXPECT_TRUE(Shown(maps, "Root/BG/Map/Map_1/btnSelect/imgSelect"));
  EXPECT_FALSE(Shown(maps, "Root/BG/Map/Map_2/btnSelect"));
  CurrencyMgr::Instance().SetGold(8000001); // earned while the list is open
  EXPECT_TRUE(Reacts(maps, "Root/BG/Map/Map_2/btnUnlock"));

  ASSERT_TRUE(Tap("MapWindow", "Root/BG/Map/Map_2/btnUnlock"));
  EXPECT_EQ(m_prefs->GetInt("Map_Level_2"), 1);
  // 8000001 - 8000000 leaves 1, so the price was taken exactly once.
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 1);
  EXPECT_FALSE(Shown(maps, "Root/BG/Map/Map_2/btnUnlock"));
  EXPECT_TRUE(Shown(maps, "Root/BG/Map/Map_2/btnSelect"));
  // Unlocking makes the map selectable but does not select it; the mark stays off until the select
  // button is tapped.
  EXPECT_FALSE(Shown(maps, "Root/BG/Map/Map_2/btnSelect/imgSelect"));

  // The HUD is opened before the selection, so that it has to follow the map change while it is
  // open.
  OpenHud();
  ASSERT_TRUE(Tap("MapWindow", "Root/BG/Map/Map_2/btnSelect"));
  EXPECT_EQ(m_prefs->GetInt("Current_Map_ID_Key"), 2);
  EXPECT_FALSE(WindowMgr::Instance().IsOpen("MapWindow"));
  EXPECT_EQ(MainWindow::Instance().CurMapInfo(), &Map(2)) << "the HUD follows MapChange";
  EXPECT_EQ(TextAt(MainWindow::Instance(), "Root/btnMachine/txtCost"), "10K") << "map 2's area price";
  int marks = 0;
  for (const char* path : {"Root/BG/Map/Map_1/btnSelect/imgSelect", "Root/BG/Map/Map_2/btnSelect/imgSelect"}) {
    // The map window has closed by now, so its marks may be inactive in the hierarchy. The mark's
    // own flag is read as well, as it keeps the choice while the window is hidden.
    marks += Shown(maps, path) ||
                     (maps.transform().Find(path) != nullptr && maps.transform().Find(path)->gameObject().ActiveSelf())
                 ? 1
                 : 0;
  }
  EXPECT_EQ(marks, 1) << "one map carries the mark";
}

TEST_F(GameWindowsTest, TheNewWorkerWindowReportsRecordsAndAsksForARatingAfterLevelThree) {
  engine::AnalyticsCapture analytics;
  // Level 2 is the counter-example: its OK button must close the window without opening the
  // rating, which only level 3 does.
  for (int level : {2, 3}) {
    SCOPED_TRACE(level);
    NewWorkerWindow::Instance().OpenWindow(level);
    RunFor(0.5f);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("NewWorkerWindow"));
    EXPECT_EQ(TextAt(NewWorkerWindow::Instance(), "Root/Model/txtLevel"), "Lv " + std::to_string(level));
    // The event reads map id, then level, so level 3 on the first map gives NewWorkerUnlock:1:3.
    EXPECT_TRUE(analytics.Contains("NewWorkerUnlock:1:" + std::to_string(level)));
    EXPECT_FALSE(MapMgr::Instance().IsNewAnimal(level));
    ASSERT_TRUE(Tap("NewWorkerWindow", "Root/btnOK"));
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("NewWorkerWindow"));
    EXPECT_EQ(WindowMgr::Instance().IsOpen("RateWindow"), level == 3);
  }
  RunFor(0.5f);
  ASSERT_TRUE(Tap("RateWindow", "Root/BG/btnNo"));
  EXPECT_FALSE(WindowMgr::Instance().IsOpen("RateWindow"));

  // Map 2 is given a level before the change to it, and the next event must then carry map id 2.
  Map(2).SetLevel(1);
  MapMgr::Instance().ChangeMap(2);
  engine::LogCapture log;
  NewWorkerWindow::Instance().OpenWindow(5);
  EXPECT_TRUE(analytics.Contains("NewWorkerUnlock:2:5"));
  EXPECT_TRUE(log.Contains(" SDKBundle/VornGamesAnalytics: Sent event to the analytics SDK: NewWorkerUnlock:2:5"))
      << "sent through the SDK bundle";
  // The default of 1 stands for a flag that was never written, so 0 proves that opening the window
  // stored it for map 2.
  EXPECT_EQ(m_prefs->GetInt("Worker_2_5", 1), 0);
  EXPECT_EQ(m_prefs->GetInt("Worker_1_5", 1), 1) << "map 1's flag is its own";
}

} // namespace
} // namespace game
