// The reward offers, the message tip, the tutorial's hints, the counting label, the HUD in another
// language and the shop and sign-in windows, built from the game's own templates: the flying bonus's
// timeline and its kinds, each offer's grant and its refusal, the gold offer's amount, the tip's timing.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefSign.h"
#include "game/data/ToolMgr.h"
#include "game/frame/Send.h"
#include "game/meta/ShopItemInfo.h"
#include "game/meta/ShopMgr.h"
#include "game/meta/SignMgr.h"
#include "game/ui/AnimText.h"
#include "game/ui/FlyRewardWindow.h"
#include "game/ui/GoldItemWindow.h"
#include "game/ui/ShopWindow.h"
#include "game/ui/SignWindow.h"
#include "game/ui/VornMsgTipWindow.h"
#include "game/ui/WindowOpener.h"
#include "game/ui/main/MainWindow.h"

namespace game {
namespace {

using testing_ui::kFrame;
using testing_ui::UiGameWorld;

// Counts the flying bonus's two messages.
struct FlyMessages {
  // Both handlers are bound to this object's address, so it has to stay in place from here until
  // the destructor takes them off.
  FlyMessages() {
    Send::RegisterMsg(SendType::ShowFlyReward, {this, &FlyMessages::OnShow});
    Send::RegisterMsg(SendType::HideFlyReward, {this, &FlyMessages::OnHide});
  }
  // Takes off the same pairs the constructor put on. A test holds this object as a local, so a
  // pair left behind would point into a finished stack frame.
  ~FlyMessages() {
    Send::UnregisterMsg(SendType::ShowFlyReward, {this, &FlyMessages::OnShow});
    Send::UnregisterMsg(SendType::HideFlyReward, {this, &FlyMessages::OnHide});
  }
  void OnShow(const MsgArgs&) { shows.push_back(engine::Time::GameTime()); }
  void OnHide(const MsgArgs&) { hides.push_back(engine::Time::GameTime()); }
  // One game time for each message, in order of arrival, so the sizes tell how often the bonus
  // asked to be shown or hidden.
  std::vector<double> shows, hides;
};

class RewardOffersTest : public UiGameWorld {
protected:
  // gtest builds a new fixture for each test, so this runs before every test body. It opens no
  // window: a test that needs a language or tutorial step in force when the HUD is made can set it
  // before calling OpenHud.
  RewardOffersTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
    VornMsgTipWindow::Install();
  }
  // A wrong path or a child without a text gives a marker naming the path instead of a null
  // access, so the failed comparison prints where the lookup went wrong.
  static std::string TextAt(BaseWindow& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    engine::Text* text = child != nullptr ? child->gameObject().GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : "<no text at " + std::string(path) + ">";
  }
  // A child counts as shown only while its parents are active too. A path that finds nothing also
  // gives false, so a "not shown" check says little about the path unless the same path is seen
  // shown elsewhere.
  static bool Shown(BaseWindow& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    return child != nullptr && child->gameObject().ActiveInHierarchy();
  }
  static bool IsOpen(std::string_view name) { return WindowMgr::Instance().IsOpen(name); }
  // Opens the HUD without running a frame, so game time has not moved when the caller starts
  // measuring.
  MainWindow& OpenHud() {
    WindowMgr::Instance().OpenWindow("MainWindow");
    return MainWindow::Instance();
  }
  // Dereferences the HUD's proxy without a check, so OpenHud has to come first.
  static FlyRewardProxy& Bonus() { return *MainWindow::Instance().GetFlyRewardProxy(); }
  // Runs frames until the condition holds or the seconds are up; the game time when it held (-1: never).
  double RunUntil(const std::function<bool()>& condition, float seconds) {
    // The condition is tested after the frame, so at least one frame runs even if it held
    // beforehand, and the returned time is the end of the first frame in which it was seen. That
    // is why the callers compare with a tolerance of a few frames.
    for (float t = 0; t < seconds; t += kFrame) {
      Frame();
      if (condition()) {
        return engine::Time::GameTime();
      }
    }
    return -1;
  }
};

// The measurements are chained, each starting from the time the one before it returned: shown near
// 60 s, leaving near 90 s, hidden near 92 s, shown again near 152 s. A step that times out returns
// -1 and upsets the difference after it.
TEST_F(RewardOffersTest, TheBonusComesAfter60SecondsDriftsLeavesAt30AndTheNextComes60SecondsLater) {
  MapMgr::Instance().SetPerSecondIncome(2);
  OpenHud();
  FlyMessages messages;
  ASSERT_NE(MainWindow::Instance().GetFlyRewardProxy(), nullptr);
  EXPECT_FALSE(Bonus().IsShown());

  // The limit of 61 s leaves one second of slack over the expected 60. The result is compared as
  // an absolute time, so the game clock has to stand at about 0 when the HUD opens.
  const double shown = RunUntil([] { return Bonus().IsShown(); }, 61);
  EXPECT_NEAR(shown, BoostMgr::MAX_SHOW_FLY_TIME, 2 * kFrame);
  ASSERT_EQ(messages.shows.size(), 1u);

  // While it drifts every target differs from the one before and the side changes each time.
  struct Drift {
    glm::vec3 target;
    int dir;
  };
  std::vector<Drift> drifts;
  const double left = RunUntil(
      [&] {
        // Sampled once a frame, a drift is recorded when the side differs from the last one
        // recorded. Two drifts in a row to the same side would therefore count as one and show up
        // as too few entries.
        if (drifts.empty() || drifts.back().dir != Bonus().Dir()) {
          drifts.push_back({Bonus().RepePos(), Bonus().Dir()});
        }
        return Bonus().IsRecycle();
      },
      31);
  EXPECT_NEAR(left - shown, FlyRewardProxy::REWARD_DISAPPEAR_TIME, 2 * kFrame);
  // Thirty seconds hold four whole spans of 7 s (28 s), so at least four sides must have been
  // seen.
  ASSERT_GE(drifts.size(), 4u) << "a new drift every 7 s";
  for (size_t i = 1; i < drifts.size(); ++i) {
    EXPECT_NE(drifts[i].target, drifts[i - 1].target) << "drift " << i;
    EXPECT_EQ(drifts[i].dir, -drifts[i - 1].dir) << "drift " << i;
  }
  // Leaving and hidden are separate states: once IsRecycle holds, the bonus is still on screen,
  // and the hide message comes only when the flight out has ended.
  EXPECT_TRUE(Bonus().IsShown()) << "it flies away for 2 s";
  EXPECT_TRUE(messages.hides.empty());

  const double hidden = RunUntil([] { return !Bonus().IsShown(); }, 3);
  EXPECT_NEAR(hidden - left, FlyRewardProxy::ENTER_TIME, 2 * kFrame);
  ASSERT_EQ(messages.hides.size(), 1u);
  EXPECT_EQ(messages.shows.size(), 1u) << "no second request while one was out";
  // The flag has to drop together with the hiding, because the wait for the next bonus is measured
  // from there.
  EXPECT_FALSE(BoostMgr::Instance().IsShowFly());

  const double again = RunUntil([] { return Bonus().IsShown(); }, 61);
  // Measured from the hiding and not from the previous showing, so the time a bonus spends on
  // screen does not shorten the next wait.
  EXPECT_NEAR(again - hidden, BoostMgr::MAX_SHOW_FLY_TIME, 2 * kFrame);
  EXPECT_EQ(messages.shows.size(), 2u);
}

TEST_F(RewardOffersTest, ATapHidesTheBonusAndOpensItsOffer) {
  MapMgr::Instance().SetPerSecondIncome(2);
  OpenHud();
  RunUntil([] { return Bonus().IsShown(); }, 61);
  RunFor(3); // into its first drift
  // Read before the tap, while the bonus is still out, to compare with what the offer window
  // receives.
  const FlyRewardType kind = Bonus().CurRewardType();
  ASSERT_TRUE(Tap("MainWindow", "FlyReward/Button"));
  EXPECT_FALSE(Bonus().IsShown());
  EXPECT_FALSE(BoostMgr::Instance().IsShowFly()) << "the timer counts again";
  ASSERT_TRUE(IsOpen("FlyRewardWindow"));
  EXPECT_EQ(FlyRewardWindow::Instance().CurRewardType(), kind);
}

// Calls Show many times under each combination of running boosts and collects the kinds that come
// up. The coin amount is checked on the way: an income of 4 gives 4 * 300 = 1200.
TEST_F(RewardOffersTest, TheKindIsNeverABoostThatIsRunningAndCoinsAre300SecondsOfIncome) {
  OpenHud();
  MapMgr& maps = MapMgr::Instance();
  maps.SetPerSecondIncome(4);
  struct Case {
    bool speed, income;
    std::set<FlyRewardType> kinds;
  };
  const Case cases[] = {
      {false, false, {FlyRewardType::Coin, FlyRewardType::Boost, FlyRewardType::IncomeBoost}},
      {true, false, {FlyRewardType::Coin, FlyRewardType::IncomeBoost}},
      {false, true, {FlyRewardType::Coin, FlyRewardType::Boost}},
      {true, true, {FlyRewardType::Coin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.income));
    maps.SetBoostOpen(c.speed);
    maps.SetIncomeOpen(c.income);
    std::set<FlyRewardType> seen;
    // Show is called again without a Hide between, and each call picks a kind anew. Sixty picks
    // give every permitted kind ample chance to appear.
    for (int i = 0; i < 60; ++i) {
      Bonus().Show();
      seen.insert(Bonus().CurRewardType());
      if (Bonus().CurRewardType() == FlyRewardType::Coin) {
        EXPECT_EQ(Bonus().Reward(), 4 * 300);
      }
    }
    // Comparing whole sets fails both when a running boost is offered and when a permitted kind
    // never came up.
    EXPECT_EQ(seen, c.kinds);
  }
  // The amount is fixed when the bonus shows, whatever the income does afterwards.
  maps.SetPerSecondIncome(10);
  // The last case permitted only coins, so the bonus still out here is a coin one.
  const double offered = Bonus().Reward();
  RunFor(1);
  EXPECT_EQ(Bonus().Reward(), offered);
  Bonus().Hide();
}

// Drives the offer window directly, without the flying bonus. The first half goes through the
// refusals for the three kinds and expects nothing to change; the second calls SuccessAD itself in
// place of a watched advert and expects the grants.
TEST_F(RewardOffersTest, EachOfferGrantsOnlyAfterItsAdvertAndNothingWithoutOne) {
  MainWindow& hud = OpenHud();
  CurrencyMgr::Instance().SetGold(100);
  struct Case {
    FlyRewardType kind;
    const char* part;
    const char* button;
    const char* title;
  };
  const Case cases[] = {
      {FlyRewardType::Coin, "Root/BG/Coin", "Root/BG/Coin/btnCollect", "Free Coin"},
      {FlyRewardType::Boost, "Root/BG/Speed", "Root/BG/Speed/btnBoost", "Speed Boost"},
      {FlyRewardType::IncomeBoost, "Root/BG/Income", "Root/BG/Income/btnIncomeBoost", "Income Boost"}};
  FlyRewardWindow& offer = FlyRewardWindow::Instance();
  // Each pass ends with the offer closed, the tip gone and the gold still at 100, so the next kind
  // starts from the same state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    offer.OpenWindow(c.kind, 1234);
    RunFor(0.5f);
    EXPECT_EQ(TextAt(offer, "Root/BG/txtTitle"), c.title);
    for (const char* part : {"Root/BG/Coin", "Root/BG/Speed", "Root/BG/Income"}) {
      // The part is turned into a std::string so that the characters are compared; two const char*
      // would compare addresses. Exactly one of the three parts may be visible.
      EXPECT_EQ(Shown(offer, part), std::string(part) == c.part) << part;
    }
    // No advert loaded: the tip says so, nothing is granted and the offer stays.
    ASSERT_TRUE(Tap("FlyRewardWindow", c.button));
    EXPECT_TRUE(IsOpen("VornMsgTipWindow"));
    EXPECT_EQ(TextAt(VornMsgTipWindow::Instance(), "Root/imgBG/txtTitle"), "No Ad Ready!");
    EXPECT_TRUE(IsOpen("FlyRewardWindow"));
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 100);
    EXPECT_FALSE(MapMgr::Instance().BoostOpen());
    EXPECT_FALSE(MapMgr::Instance().IncomeOpen());
    // Waits out the tip's two seconds, so that the next pass sees its own tip open and not this
    // one still standing.
    RunFor(2.1f);
    EXPECT_FALSE(IsOpen("VornMsgTipWindow"));
    // Refused with the close button: nothing either.
    ASSERT_TRUE(Tap("FlyRewardWindow", "Root/BG/btnClose"));
    EXPECT_FALSE(IsOpen("FlyRewardWindow"));
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 100);
  }
  // The advert watched to its end: each kind grants its reward and the window closes.
  offer.OpenWindow(FlyRewardType::Coin, 1234);
  offer.SuccessAD();
  // The 100 from the start plus the 1234 offered; the refused rounds added nothing.
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 1334);
  // No frame runs after SuccessAD, so the window has to count as closed at once and not after an
  // animation.
  EXPECT_FALSE(IsOpen("FlyRewardWindow"));
  offer.OpenWindow(FlyRewardType::Boost, 0);
  offer.SuccessAD();
  EXPECT_TRUE(MapMgr::Instance().BoostOpen());
  EXPECT_FLOAT_EQ(MapMgr::Instance().BoostSpeed(), 2.0f) << "the mine runs twice as fast";
  EXPECT_TRUE(Shown(hud, "Root/LeftPanel/speed"));
  // No frame has passed since the grant, so the countdown still shows its full 180 s.
  EXPECT_EQ(TextAt(hud, "Root/LeftPanel/speed/Time"), "03:00");
  // The speed boost is still running here, so this also covers both boosts being active together.
  offer.OpenWindow(FlyRewardType::IncomeBoost, 0);
  offer.SuccessAD();
  EXPECT_TRUE(MapMgr::Instance().IncomeOpen());
  EXPECT_TRUE(Shown(hud, "Root/LeftPanel/income"));
  EXPECT_FALSE(IsOpen("FlyRewardWindow"));
}

// The first half opens the offer repeatedly to find the range of its multiples; the second follows
// one offer from the HUD's button to the payment.
TEST_F(RewardOffersTest, TheGoldOfferPaysWholeSecondsOfIncomeFrom30To59AndFreesTheTipGold) {
  MainWindow& hud = OpenHud();
  MapMgr& maps = MapMgr::Instance();
  maps.SetPerSecondIncome(3);
  std::set<int> seconds;
  for (int i = 0; i < 200; ++i) {
    GoldItemWindow::Instance().OpenWindow();
    // Divides the income of 3 back out: a reward of 90 gives 30 and one of 177 gives 59. A
    // multiple with a fraction would differ from its own int cast on the next line.
    const double multiple = GoldItemWindow::Instance().Reward() / 3;
    EXPECT_EQ(multiple, static_cast<int>(multiple));
    seconds.insert(static_cast<int>(multiple));
    // Closed in each pass so that the next OpenWindow sets a new amount.
    WindowMgr::Instance().CloseWindow("GoldItemWindow");
  }
  RunFor(0.5f); // the last closing ends
  // std::set keeps its values sorted, so begin and rbegin are the smallest and largest seen. Both
  // are compared for equality, so both ends of the range must have turned up among the 200
  // openings.
  EXPECT_EQ(*seconds.begin(), 30);
  EXPECT_EQ(*seconds.rbegin(), 59);

  // From the HUD's gift button: the amount shown is the amount paid.
  Send::SendMsg(SendType::ShowTipGold, MsgArgs::Empty());
  maps.SetShowTipGold(true);
  ASSERT_TRUE(Tap("MainWindow", "Root/RightPanel/gold"));
  EXPECT_FALSE(Shown(hud, "Root/RightPanel/gold"));
  ASSERT_TRUE(IsOpen("GoldItemWindow"));
  GoldItemWindow& gold = GoldItemWindow::Instance();
  RunFor(0.5f);
  // The expected text goes through the same formatter as the game's numbers, so the check holds
  // whatever amount came up.
  EXPECT_EQ(TextAt(gold, "Root/BG/Coin/txtCount"), ToolMgr::Instance().ACNum(gold.Reward()));
  CurrencyMgr::Instance().SetGold(10);
  ASSERT_TRUE(Tap("GoldItemWindow", "Root/BG/Coin/btnCollect"));
  // Reward is read again after the payment, so the amount has to survive the closing. With an
  // income of 3 the total lies between 100 and 187.
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 10 + gold.Reward());
  EXPECT_FALSE(IsOpen("GoldItemWindow"));
  EXPECT_FALSE(maps.IsShowTipGold()) << "the next tip gold can come";
}

TEST_F(RewardOffersTest, TheTipClosesItselfAfterTwoSecondsOrSoonerFromItsButton) {
  VornMsgTipWindow& tip = VornMsgTipWindow::Instance();
  tip.ShowTip("Diamond not enough");
  EXPECT_TRUE(IsOpen("VornMsgTipWindow"));
  const double opened = engine::Time::GameTime();
  RunFor(1.0f);
  tip.ShowTip("No Ad Ready!"); // a second notice only changes the text
  EXPECT_EQ(TextAt(tip, "Root/imgBG/txtTitle"), "No Ad Ready!");
  // The second ShowTip came at 1.0 s and must not restart the timer: the closing begins 1.5 s
  // after the first opening. A restarted timer would reach 2.5 s, past this limit, and give -1.
  const double pending = RunUntil([&] { return tip.ClosePending(); }, 1);
  EXPECT_NEAR(pending - opened, 1.5, 2 * kFrame);
  ASSERT_TRUE(Tap("VornMsgTipWindow", "Root/btnClose")); // during the closing delay: changes nothing
  const double closed = RunUntil([] { return !IsOpen("VornMsgTipWindow"); }, 1);
  EXPECT_NEAR(closed - pending, VornMsgTipWindow::CLOSE_DELAY, 2 * kFrame);

  tip.ShowTip("Diamond not enough");
  RunFor(0.2f);
  const double pressed = engine::Time::GameTime();
  ASSERT_TRUE(Tap("VornMsgTipWindow", "Root/btnClose"));
  // Pressed after about 0.2 s, well before the tip's own 1.5 s, so a closing in time can only come
  // from the button.
  const double early = RunUntil([] { return !IsOpen("VornMsgTipWindow"); }, 1);
  EXPECT_NEAR(early - pressed, VornMsgTipWindow::CLOSE_DELAY, 3 * kFrame);
}

// Walks through the steps with the HUD already open and expects at most one hint at a time.
TEST_F(RewardOffersTest, EachHintShowsOnlyDuringItsStep) {
  MainWindow& hud = OpenHud();
  // The factory's hand lies in the factory hint, which the HUD shows once a new area leads down.
  const char* hints[] = {"Root/HintAddWorker/Hint", "Root/HintAddPorter/Hint", "Root/HintSpeedUp/Hint",
                         "Root/Factory/HintFactory/Hint"};
  for (int step = 0; step <= 5; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Step 0 is checked as a new fixture leaves it, without storing anything.
    if (step > 0) {
      TutorialMgr::Instance().SetTutorialID(step);
    }
    hud.ShowTutorial(); // what unlocking a new area does
    // A hint's position in the array is the step it belongs to, so the array's order matters.
    // Steps 4 and 5 match no position, and all four hints must then be hidden.
    for (int h = 0; h < 4; ++h) {
      EXPECT_EQ(Shown(hud, hints[h]), h == step) << hints[h];
    }
  }
}

TEST_F(RewardOffersTest, TheFactoryBannerGoesWhenItsStepEndsInTheSameSession) {
  TutorialMgr::Instance().SetTutorialID(static_cast<int>(TutorialType::Factory));
  MainWindow& hud = OpenHud();
  hud.ShowTutorial(); // a new area opened: the banner asks for the drag down
  ASSERT_TRUE(hud.IsTutorialSlideShown());
  ASSERT_TRUE(Shown(hud, "Root/Factory"));

  // Neither a frame nor ShowTutorial comes between this and the checks, so the HUD has to take the
  // banner away in answer to the step change itself.
  TutorialMgr::Instance().NextTutorial(TutorialType::Factory); // the drag reached the factory
  EXPECT_FALSE(hud.IsTutorialSlideShown());
  EXPECT_FALSE(Shown(hud, "Root/Factory"));
  hud.ShowTutorial(); // another area later: the finished step does not bring it back
  EXPECT_FALSE(Shown(hud, "Root/Factory"));
}

// The step is stored before the HUD exists and does not change afterwards, so the hints have to
// read it when they are made. Step 2 belongs to the speed-up hint and step 0 to the worker hint.
TEST_F(RewardOffersTest, AHintMadeLaterShowsTheStoredStep) {
  TutorialMgr::Instance().SetTutorialID(2);
  MainWindow& hud = OpenHud();
  EXPECT_FALSE(Shown(hud, "Root/HintAddWorker/Hint"));
  EXPECT_TRUE(Shown(hud, "Root/HintSpeedUp/Hint"));
}

TEST_F(RewardOffersTest, TheHudAndItsWindowsSpeakTheChosenLanguageAndFollowAChange) {
  LanguageMgr::Instance().SetCurLang(LanguageMgr::CHINESE_SIMPLIFIED);
  MainWindow& hud = OpenHud();
  EXPECT_EQ(TextAt(hud, "Root/btnPorter/txtCost"), "免费");
  EXPECT_EQ(TextAt(hud, "Root/btnMap/Label"), "地图");
  EXPECT_EQ(TextAt(hud, "Root/BottomPanel/Merge/Button/Text"), "最大");
  // This title depends on the kind of offer, so it also tests a text chosen at run time. The
  // window stays open for the language change below.
  FlyRewardWindow::Instance().OpenWindow(FlyRewardType::Boost, 0);
  EXPECT_EQ(TextAt(FlyRewardWindow::Instance(), "Root/BG/txtTitle"), "速度加成");

  // No window is reopened and no frame runs after this, so the open windows have to replace their
  // texts during the call.
  LanguageMgr::Instance().SetCurLang(LanguageMgr::ENGLISH);
  EXPECT_EQ(TextAt(hud, "Root/btnPorter/txtCost"), "Free");
  EXPECT_EQ(TextAt(hud, "Root/btnMap/Label"), "Map");
  EXPECT_EQ(TextAt(hud, "Root/BottomPanel/Merge/Button/Text"), "Max");
  EXPECT_EQ(TextAt(FlyRewardWindow::Instance(), "Root/BG/txtTitle"), "Speed Boost");
}

// Follows one label through both ways of changing, with no window involved. The difference from
// the current value decides: 100 to 103 jumps, 103 to 203 counts.
TEST_F(RewardOffersTest, ACountingLabelJumpsOnSmallChangesAndCountsOnLargeOnes) {
  engine::GameObject& label = engine::CreateUiObject("Counter", nullptr);
  engine::Text& text = label.AddComponent<engine::Text>();
  AnimText& counter = label.AddComponent<AnimText>();
  counter.SetHeadStr("x");
  Frame();
  EXPECT_EQ(text.GetText(), "x0") << "its prefix and 0 from the first frame";
  counter.SetTarget(100); // the first change jumps
  EXPECT_EQ(text.GetText(), "x100");
  counter.SetTarget(103); // 3 or less always jumps
  EXPECT_EQ(text.GetText(), "x103");
  counter.SetTarget(203); // 4 or more counts over 0.5 s
  // Setting the target alone does not move a counting label; only the frames that follow do.
  EXPECT_EQ(text.GetText(), "x103");
  RunFor(0.25f);
  // Halfway through the 0.5 s the value must lie strictly between both ends, which rules out a
  // jump as well as a label that stands still.
  EXPECT_GT(counter.CurValue(), 103);
  EXPECT_LT(counter.CurValue(), 203);
  // Together with the 0.25 s before, this makes 0.55 s, just past the end of the count.
  RunFor(0.3f);
  EXPECT_EQ(text.GetText(), "x203");
  label.SetActive(false); // after being disabled the next change jumps
  label.SetActive(true);
  // A difference of 297 would count if the label had stayed enabled, so only the disabling
  // explains the jump.
  counter.SetTarget(500);
  EXPECT_EQ(text.GetText(), "x500");
}

TEST_F(RewardOffersTest, TheShopListsItsItemsChoosesAUsableOneAndUnlocksFromItsPanel) {
  ASSERT_TRUE(OpenWindowByName("ShopWindow"));
  RunFor(0.5f);
  ShopWindow& shop = ShopWindow::Instance();
  const auto& items = ShopMgr::Instance().ItemInfoList();
  // Checked before the list is indexed below: the window must have made one view for each item.
  ASSERT_EQ(shop.ItemProxyList().size(), items.size());
  for (const auto& view : shop.ItemProxyList()) {
    EXPECT_TRUE(view->ItemGo()->ActiveSelf());
  }
  // Item 1 waits for a gold amount; with that much gold its panel unlocks it.
  ShopItemInfo* locked = ShopMgr::Instance().GetItemInfo(1);
  ASSERT_NE(locked, nullptr);
  ASSERT_EQ(locked->GetItemState(), ShopItemState::Lock);
  CurrencyMgr::Instance().SetGold(1234.5);
  // Position 1 in the list is taken to be the item with id 1, so the two orders have to agree.
  shop.ItemProxyList()[1]->OnClick();
  ASSERT_TRUE(shop.InfoView()->IsShown());
  EXPECT_TRUE(Shown(shop, "Info/Button/btnUnlock"));
  // Short of the amount: the progress in red, its colour tag drawn as the label's colour.
  EXPECT_EQ(TextAt(shop, "Info/Message/process"), "1234.5/" + std::to_string(locked->GetRefShop().Param));
  const engine::Text* progress =
      shop.transform().Find("Info/Message/process")->gameObject().GetComponent<engine::Text>();
  EXPECT_EQ(progress->GetColor().r, 1.0f);
  EXPECT_EQ(progress->GetColor().g, 0.0f);
  // Exactly the required amount must be enough. The panel is still open from before, so the button
  // has to judge by the gold held at the press.
  CurrencyMgr::Instance().SetGold(locked->GetRefShop().Param);
  ASSERT_TRUE(Tap("ShopWindow", "Info/Button/btnUnlock"));
  EXPECT_EQ(locked->GetItemState(), ShopItemState::CanUse);
  EXPECT_FALSE(shop.InfoView()->IsShown());
  // Now usable: a press chooses it.
  shop.ItemProxyList()[1]->OnClick();
  // The same OnClick that opened the panel for the locked item now selects it, so the item's state
  // decides what a press does.
  EXPECT_EQ(ShopMgr::Instance().UseItemId(), 1);
  ASSERT_TRUE(Tap("ShopWindow", "btnClose"));
  EXPECT_FALSE(IsOpen("ShopWindow"));
}

TEST_F(RewardOffersTest, TheSignInCalendarSignsTheFirstDayAndPaysIt) {
  // The sign-in rows are loaded before the manager starts and the window opens, since the window
  // makes one day view for each row.
  RefDataMgr::Instance().LoadGeneric<std::int32_t, RefSign>(*RefSign::cacheMap);
  SignMgr::Instance().Init();
  CurrencyMgr::Instance().SetGold(0);
  ASSERT_TRUE(OpenWindowByName("SignWindow"));
  SignWindow& sign = SignWindow::Instance();
  ASSERT_EQ(sign.SignProxyList().size(), RefSign::cacheMap->Count());
  // Stops the test before the two views below are indexed if the table is too short.
  ASSERT_GE(sign.SignProxyList().size(), 2u);
  SignItemView& first = *sign.SignProxyList()[0];
  SignItemView& second = *sign.SignProxyList()[1];
  // A day is a view inside the window and not a BaseWindow, so Shown cannot be used; this looks
  // below the day's own object.
  const auto shownIn = [](SignItemView& day, std::string_view child) {
    engine::Transform* at = day.SignGo()->transform().Find(child);
    return at != nullptr && at->gameObject().ActiveInHierarchy();
  };
  EXPECT_TRUE(shownIn(first, "btnCanGet"));
  EXPECT_TRUE(shownIn(second, "btnLock"));
  first.OnGetClick();
  EXPECT_TRUE(shownIn(first, "imgGet"));
  EXPECT_FALSE(shownIn(first, "btnCanGet"));
  // The gold started at 0, so it equals the reward itself. The map's first entry has to be the day
  // shown first.
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), RefSign::cacheMap->begin()->second->RewardNum);
  EXPECT_TRUE(shownIn(second, "btnLock")) << "one day per calendar day";
}

// A name may carry a kind after a colon; without one, the flying offer comes up as coins.
TEST_F(RewardOffersTest, AScriptOpensWindowsByNameTheWayTheGameWould) {
  MapMgr::Instance().SetPerSecondIncome(2);
  ASSERT_TRUE(OpenWindowByName("FlyRewardWindow:IncomeBoost"));
  EXPECT_EQ(FlyRewardWindow::Instance().CurRewardType(), FlyRewardType::IncomeBoost);
  WindowMgr::Instance().CloseWindow("FlyRewardWindow");
  ASSERT_TRUE(OpenWindowByName("FlyRewardWindow"));
  EXPECT_EQ(FlyRewardWindow::Instance().CurRewardType(), FlyRewardType::Coin);
  EXPECT_EQ(FlyRewardWindow::Instance().Reward(), 600) << "300 s of the income";
  ASSERT_TRUE(OpenWindowByName("GoldItemWindow"));
  // The smallest multiple is 30 s, so an income of 2 gives at least 60.
  EXPECT_GE(GoldItemWindow::Instance().Reward(), 60);
  ASSERT_TRUE(OpenWindowByName("VornMsgTipWindow"));
  EXPECT_EQ(TextAt(VornMsgTipWindow::Instance(), "Root/imgBG/txtTitle"), "No Ad Ready!");

  // The capture has to exist before the failing calls so that the error they log is caught.
  engine::LogCapture log;
  EXPECT_FALSE(OpenWindowByName("FlyRewardWindow:Gems"));
  EXPECT_FALSE(OpenWindowByName("NoSuchWindow"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "无法获得窗口NoSuchWindow资源！"));
}

} // namespace
} // namespace game
