// One upgrade button group over a table of model states (what the cost label, the shortage marker, the
// button and the advert button show), and what a click does: it buys only what is possible and paid
// for, and the game's first click starts the tutorial with the new-worker window for level 1. A missing
// control is logged, and the view's listeners go with the view.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/MapInfo.h"
#include "game/ui/main/UpgradeView.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

// Drives UpgradeView over a hand-built button group, with the game's real tables and a started
// economy behind it. The fixture loads the resources first, then starts the managers that work on
// them, then makes the UI root that the controls hang under. A test puts levels and gold into the
// model, binds a local view with SetData or calls it directly, and reads the result back from the
// controls, the pref store or the captured analytics. The view is a local in each test, so its
// listeners last only as long as that scope.
class UpgradeViewTest : public UiGameWorld {
protected:
  UpgradeViewTest() {
    UseGameResources();
    StartEconomy();
    // Has to come before the first Part call, because a null parent is resolved through
    // UIRootTwoD::Instance().
    MakeRoot();
    m_group = &Part("Group", nullptr);
    m_group->AddComponent<engine::Image>();
    m_group->AddComponent<engine::Button>();
    engine::GameObject& pill = Part("Button", m_group);
    pill.AddComponent<engine::Image>();
    m_label = &Part("Text", &pill).AddComponent<engine::Text>();
    m_lack = &Part("imgLack", &pill).AddComponent<engine::Image>();
    engine::GameObject& ad = Part("btnAD", m_group);
    ad.AddComponent<engine::Image>();
    ad.AddComponent<engine::Button>();
    m_adObject = &ad;
  }
  engine::GameObject& Part(const char* name, engine::GameObject* parent) {
    return engine::CreateUiObject(name, parent != nullptr ? &parent->transform()
                                                          : &UIRootTwoD::Instance()->normalCanvas()->transform());
  }
  static MapInfo& Map(int id) { return *MapMgr::Instance().GetMapInfoByID(id); }
  // Fills only slot 1 of each pole. With every other slot at 0, that is already enough for Add on
  // map 1 to read Max.
  static void FillFirstSlots(MapInfo& map, int level) {
    for (int pole = 1; pole <= MapInfo::MaxPoleCount; ++pole) {
      map.GetWorkerInfo(pole, 1).SetLevel(level);
    }
  }

  // None of these pointers owns its object: the scene does, and the base fixture clears it at the
  // end. The missing-control test destroys m_adObject, so that pointer must not be used there
  // afterwards.
  engine::GameObject* m_group = nullptr;
  engine::Text* m_label = nullptr;
  engine::Image* m_lack = nullptr;
  engine::GameObject* m_adObject = nullptr;
};

TEST_F(UpgradeViewTest, RefreshShowsCostShortageButtonAndAdvertByTheModel) {
  struct Case {
    const char* what;
    int mapId;
    UpgradeType type;
    int level;
    double gold;
    std::function<void(MapInfo&)> workers; // slot levels before the refresh
    const char* text;
    bool lackShown, reacts, adShown;
  };
  const auto none = [](MapInfo&) {};
  // Being short of gold does not disable the button; only the Max rows do, and they show the
  // shortage marker even with 1e9 gold. The advert needs both a shortage and an upgrade level
  // above 0: Add at level 1 with 10 gold against a price of 20 shows it, while Merge at level 0
  // with 10 against 50 does not.
  const Case cases[] = {
      {"first worker is free", 1, UpgradeType::Add, 0, 180, none, "Free", false, true, false},
      {"free also with no gold", 1, UpgradeType::Add, 0, 0, none, "Free", false, true, false},
      {"second worker, too little gold", 1, UpgradeType::Add, 1, 10, none, "20", true, true, true},
      {"second worker, enough gold", 1, UpgradeType::Add, 1, 21, none, "20", false, true, false},
      {"map 2 prices are five times", 2, UpgradeType::Add, 1, 1e6, [](MapInfo& m) { m.SetLevel(1); }, "100", false,
       true, false},
      {"a locked map has no slot for a worker", 2, UpgradeType::Add, 0, 1e6, [](MapInfo& m) { m.SetLevel(0); }, "Max",
       true, false, false},
      {"no free slot reads Max whatever the gold", 1, UpgradeType::Add, 8, 1e9,
       [](MapInfo& m) { FillFirstSlots(m, 1); }, "Max", true, false, false},
      {"merge possible, never bought: no advert", 1, UpgradeType::Merge, 0, 10,
       [](MapInfo& m) {
         // Three workers of the same level, one on each of three poles, are what makes a merge
         // possible here. With the slots left empty the same button reads Max.
         for (int pole = 1; pole <= 3; ++pole)
           m.GetWorkerInfo(pole, 1).SetLevel(2);
       },
       "50", true, true, false},
      {"merge possible, bought before, short of gold", 1, UpgradeType::Merge, 3, 10,
       [](MapInfo& m) {
         for (int pole = 1; pole <= 3; ++pole)
           m.GetWorkerInfo(pole, 1).SetLevel(4);
       },
       "266", true, true, true},
      {"nothing to merge reads Max", 1, UpgradeType::Merge, 3, 1e9, none, "Max", true, false, false},
      {"income in thousands", 1, UpgradeType::Income, 10, 1e9, none, "1.44K", false, true, false},
      {"income at its last level", 1, UpgradeType::Income, 21, 1e9, none, "Max", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapInfo& map = Map(c.mapId);
    // The rows share one set of managers, so workers of an earlier row would still stand: the full
    // map of the "no free slot" row would spoil the merge rows after it. The map's own level is
    // not reset, which is why each map 2 row sets it.
    for (int pole = 1; pole <= MapInfo::MaxPoleCount; ++pole) {
      for (int slot = 1; slot <= MapInfo::MaxPoleWorkerCount; ++slot) {
        map.GetWorkerInfo(pole, slot).SetLevel(0);
      }
    }
    c.workers(map);
    UpgradeInfo& info = map.GetUpgradeInfo(c.type);
    info.SetLevel(c.level);
    CurrencyMgr::Instance().SetGold(c.gold);
    // Made inside the loop so that its destructor takes its listeners off the shared buttons
    // before the next row's view adds its own.
    UpgradeView view(*m_group);
    view.SetData(&info);
    EXPECT_EQ(m_label->GetText(), c.text);
    EXPECT_EQ(m_lack->gameObject().ActiveSelf(), c.lackShown);
    EXPECT_EQ(m_group->GetComponent<engine::Button>()->Interactable(), c.reacts);
    EXPECT_EQ(m_adObject->ActiveSelf(), c.adShown);
  }
}

TEST_F(UpgradeViewTest, AMissingControlIsReportedAndTheViewsListenerGoesWithIt) {
  // Must happen before the view is made, so that its lookup of "btnAD" finds nothing.
  engine::Scene::Active().DestroyImmediate(m_adObject);
  engine::Button& button = *m_group->GetComponent<engine::Button>();
  engine::LogCapture log;
  {
    UpgradeView view(*m_group);
    // SetData is never called here, so it is the constructor that hooks up the main button, and it
    // does so despite the missing advert button.
    EXPECT_EQ(button.OnClick().ListenerCount(), 1);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "UpgradeView Group: no Button at child path \"btnAD\"; the button goes on without it"));
  EXPECT_EQ(button.OnClick().ListenerCount(), 0);
  button.Click(); // nothing is left that calls the view
}

TEST_F(UpgradeViewTest, AClickBuysOnlyWhatIsPossibleAndPaidFor) {
  TutorialMgr::Instance().SetTutorialID(4); // past the tutorial: a click only buys
  UpgradeInfo& income = Map(1).GetUpgradeInfo(UpgradeType::Income);
  UpgradeView view(*m_group);
  view.SetData(&income);
  CurrencyMgr::Instance().SetGold(19);
  m_group->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(income.Level(), 0) << "20 gold needed";
  // Exactly the price is enough: 20 gold buys the level and leaves 0, where 19 bought nothing.
  CurrencyMgr::Instance().SetGold(20);
  m_group->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(income.Level(), 1);
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
  // The purchase itself writes the new level to the pref store; the test makes no separate save.
  EXPECT_EQ(m_prefs->GetInt("Upgrade_Level_Income_1"), 1);
}

TEST_F(UpgradeViewTest, TheGamesFirstClickStartsTheTutorialAndShowsTheNewWorker) {
  // Merge cannot be bought on a fresh map, and still the first click moves the tutorial on.
  engine::AnalyticsCapture analytics;
  UpgradeView merge(*m_group);
  merge.SetData(&Map(1).GetUpgradeInfo(UpgradeType::Merge));
  // Called directly instead of through the button, which does not react while there is nothing to
  // merge.
  merge.OnBtnClick();
  EXPECT_EQ(Map(1).GetUpgradeInfo(UpgradeType::Merge).Level(), 0);
  EXPECT_EQ(TutorialMgr::Instance().TutorialID(), 1);
  EXPECT_EQ(m_prefs->GetInt("TutorialID"), 1);
  // The default of 1 makes this check strict: if the key had never been written, the read would
  // give 1 and fail.
  EXPECT_EQ(m_prefs->GetInt("Worker_1_1", 1), 0) << "level 1 is seen";
  EXPECT_TRUE(analytics.Contains("NewWorkerUnlock:1:1"));
  merge.OnBtnClick(); // at step 1 a click is only a click
  EXPECT_EQ(TutorialMgr::Instance().TutorialID(), 1);
  // Counted, because Contains could not tell one unlock event from a second one sent by the second
  // click.
  int unlockEvents = 0;
  for (const auto& event : analytics.Events()) {
    unlockEvents += event.event == "NewWorkerUnlock:1:1" ? 1 : 0;
  }
  EXPECT_EQ(unlockEvents, 1);
}

TEST_F(UpgradeViewTest, TheAdvertButtonAsksForTheFreeUpgradeAdvertAndBuysNothingWithoutOne) {
  engine::AnalyticsCapture analytics;
  UpgradeInfo& add = Map(1).GetUpgradeInfo(UpgradeType::Add);
  // Level 1 with no gold is a state in which the advert button shows; at level 0 the first worker
  // is free and there would be no advert.
  add.SetLevel(1);
  CurrencyMgr::Instance().SetGold(0);
  UpgradeView view(*m_group);
  view.SetData(&add);
  ASSERT_TRUE(m_adObject->ActiveSelf());
  m_adObject->GetComponent<engine::Button>()->Click();
  // No time passes between the two clicks, so both fall within the same 5 s: each counts as a
  // click, but only the first reports that no advert was loaded.
  m_adObject->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(add.Level(), 1);
  int clicks = 0, notLoaded = 0;
  for (const auto& event : analytics.Events()) {
    clicks += event.event == "ad_FreeUpgrade_Reward_BtnClick" ? 1 : 0;
    notLoaded += event.event == "ad_FreeUpgrade_Reward_Not_Load" ? 1 : 0;
  }
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(notLoaded, 1) << "at most one not-loaded report per 5 s";
  // Called by hand because no advert is loaded to grant it. The level goes from 1 to 2 and the
  // gold stays at 0, so the reward takes no payment.
  view.SuccessAD(); // what the advert's reward does
  EXPECT_EQ(add.Level(), 2);
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
}

} // namespace
} // namespace game
