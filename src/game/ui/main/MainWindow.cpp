/*
 * Keeps the HUD in step with the wallet, the current map, the boosts and the tutorial. InitCtrl
 * finds the controls, OnPreOpen picks the map and fills the labels, and from then on bus messages
 * lead to Refresh, RefreshUpgradeView or ShowIncome, depending on what changed. curMapInfo is the
 * shared state behind most of this and may be null, in which case only the wallet amounts are
 * written. Purchases go to the map object and are followed by a Refresh. Update handles what
 * depends on time or on the camera: the flying bonus, the count-downs and the surface controls.
 */
#include "game/ui/main/MainWindow.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapInfo.h"
#include "game/economy/MapMgr.h"
#include "game/economy/TutorialMgr.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Send.h"
#include "game/frame/SoundMgr.h"
#include "game/frame/Util.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/GoldItemWindow.h"
#include "game/ui/MapWindow.h"
#include "game/ui/SettingWindow.h"
#include "game/ui/TapFeedback.h"
#include "game/ui/UIRootTwoD.h"
#include "game/ui/main/FxCoinProxy.h"

namespace game {

namespace {

using Util::SetShown;

// Ties each upgrade type to its panel group; InitCtrl builds one view per entry whose group
// exists.
constexpr std::pair<UpgradeType, std::string_view> kUpgradePaths[] = {{UpgradeType::Add, "Root/BottomPanel/Add"},
                                                                      {UpgradeType::Merge, "Root/BottomPanel/Merge"},
                                                                      {UpgradeType::Income, "Root/BottomPanel/Income"}};

} // namespace

// ---- building ----

void MainWindow::InitCtrl() {
  etCtrl = FindControl<engine::EventTrigger>("imgCtrl", "EventTrigger");
  goMask = FindChild("mask");
  btnMap = FindControl<engine::Button>("Root/btnMap", "Button");
  btnSetting = FindControl<engine::Button>("Root/btnSetting", "Button");
  imgMoney = FindControl<engine::Image>("Root/Money/imgMoney", "Image");
  imgDiamond = FindControl<engine::Image>("Root/Diamond/imgDiamond", "Image");
  txtGold.SetLabel(FindControl<engine::Text>("Root/Money/imgMoney/Text", "Text"));
  txtDiamond.SetLabel(FindControl<engine::Text>("Root/Diamond/imgDiamond/Text", "Text"));
  txtIncome.SetLabel(FindControl<engine::Text>("Root/Money/PerSecondIncome/Text", "Text"));
  btnPorter = FindControl<engine::Button>("Root/btnPorter", "Button");
  imgPorterLack = FindControl<engine::Image>("Root/btnPorter/imgLack", "Image");
  txtPorterCost.SetLabel(FindControl<engine::Text>("Root/btnPorter/txtCost", "Text"));
  btnMachine = FindControl<engine::Button>("Root/btnMachine", "Button");
  imgMachineLack = FindControl<engine::Image>("Root/btnMachine/imgLack", "Image");
  txtMachineCost.SetLabel(FindControl<engine::Text>("Root/btnMachine/txtCost", "Text"));
  goMainBottom = FindChild("Root/BottomPanel");
  goTutorailSlide = FindChild("Root/Factory");
  btnTipGold = FindControl<engine::Button>("Root/RightPanel/gold", "Button");
  for (const auto& [type, path] : kUpgradePaths) {
    // A missing group gets no entry at all, so the pointers in upgradeViews are never null and the
    // loops over it can use them unchecked.
    if (engine::GameObject* group = FindChild(path)) {
      upgradeViews[type] = std::make_unique<UpgradeView>(*group);
    }
  }
  if (engine::GameObject* fly = FindChild("FlyReward")) {
    flyRewardProxy = std::make_unique<FlyRewardProxy>(*fly);
  }
  goSpeed = FindChild("Root/LeftPanel/speed");
  txtSpeedTime.SetLabel(FindControl<engine::Text>("Root/LeftPanel/speed/Time", "Text"));
  goIncome = FindChild("Root/LeftPanel/income");
  txtIncomeTime.SetLabel(FindControl<engine::Text>("Root/LeftPanel/income/Time", "Text"));
  // Taken once. If this camera goes away later, ApplyCameraHeight treats the view as the surface.
  cameraTrans = engine::Camera::Main();

  // The boost groups stay hidden until SpeedBoostOpen or IncomeBoostOpen arrives with true.
  SetShown(goSpeed.Get(), false);
  SetShown(goIncome.Get(), false);
  SetShown(btnTipGold.Get(), false);
  SetShown(goMask.Get(), false);
  const MapMgr& maps = MapMgr::Instance();
  // Covers a HUD built while the Factory step is already under way: at level 1 the hint stays
  // hidden, from level 2 on it shows. The check for an empty MapDic has to stand before
  // GetCurMapInfo.
  m_tutorialSlideShown = TutorialMgr::Instance().InTutorial(TutorialType::Factory) && !maps.MapDic().empty() &&
                         maps.GetCurMapInfo().Level() > 1;
  SetShown(goTutorailSlide.Get(), m_tutorialSlideShown);
}

UpgradeView* MainWindow::GetUpgradeView(UpgradeType type) const {
  // Looked up with find, since operator[] would add a null view for an unknown type, and the
  // refresh loops would then dereference it.
  auto found = upgradeViews.find(type);
  return found != upgradeViews.end() ? found->second.get() : nullptr;
}

// ---- opening and closing ----

void MainWindow::OnPreOpen() { ChangeMapInfo(); }

void MainWindow::OnOpen() {
  if (SoundMgr::HasInstance()) {
    SoundMgr::Instance().PlayMusicIfIdle("music");
  }
  if (flyRewardProxy) {
    flyRewardProxy->OnOpen();
  }
}

void MainWindow::OnClose() {
  if (flyRewardProxy) {
    flyRewardProxy->OnClose();
  }
  BaseWindow::OnClose();
}

void MainWindow::InitMsg() {
  m_msgs.Subscribe({
      {SendType::GoldChange, {this, &MainWindow::OnGoldChange}},
      {SendType::DiamondChange, {this, &MainWindow::OnDiamondChange}},
      {SendType::UpgradeInfoChange, {this, &MainWindow::OnUpgradeInfoChange}},
      {SendType::SpeedBoostOpen, {this, &MainWindow::OnSpeedBoostOpen}},
      {SendType::IncomeBoostOpen, {this, &MainWindow::OnIncomeBoostOpen}},
      {SendType::MapChange, {this, &MainWindow::OnMapChange}},
      {SendType::RefreshSpeed, {this, &MainWindow::OnRefreshSpeed}},
      {SendType::ShowTipGold, {this, &MainWindow::OnShowTipGold}},
      {SendType::LangChange, {this, &MainWindow::OnLangChange}},
      {SendType::CheckTutorial, {this, &MainWindow::OnCheckTutorial}},
  });
  m_soundCues.Listen();
  m_porterClick = ListenClick(btnPorter.Get(), [this] { OnBtnPorterClick(); });
  m_machineClick = ListenClick(btnMachine.Get(), [this] { OnBtnMachineClick(); });
  m_mapClick = ListenClick(btnMap.Get(), [this] { OnBtnMapClick(); });
  m_settingClick = ListenClick(btnSetting.Get(), [] { WindowMgr::Instance().OpenWindow<SettingWindow>(); });
  m_tipGoldClick = ListenClick(btnTipGold.Get(), [this] { OnBtnTipGoldClick(); });
  // A press needs the event data for the ripple's screen position; a drag is only passed on as a
  // message.
  m_ctrlDown = ListenPointer(etCtrl.Get(), engine::PointerEventKind::Down,
                             [this](const engine::PointerEventData& data) { OnCtrlPointerDown(data); });
  m_ctrlDrag = ListenPointer(etCtrl.Get(), engine::PointerEventKind::Drag,
                             [this](const engine::PointerEventData&) { OnCtrlDrag(); });
}

void MainWindow::ClearMsg() {
  // Mirrors InitMsg: a listener added there needs its reset here, or it would go on reacting after
  // the window has closed.
  m_msgs.Unsubscribe();
  m_soundCues.Stop();
  m_porterClick.Reset();
  m_machineClick.Reset();
  m_mapClick.Reset();
  m_settingClick.Reset();
  m_tipGoldClick.Reset();
  m_ctrlDown.Reset();
  m_ctrlDrag.Reset();
}

// ---- what the HUD shows ----

void MainWindow::ChangeMapInfo() {
  MapMgr& maps = MapMgr::Instance();
  // Null while there are no maps. The pointer is read again on MapChange, and Refresh must follow
  // it so that costs and income come from the new map.
  curMapInfo = maps.MapDic().empty() ? nullptr : &maps.GetCurMapInfo();
  Refresh();
  SetUpgradeInfo();
}

void MainWindow::SetUpgradeInfo() {
  for (const auto& [type, view] : upgradeViews) {
    // Null is passed on purpose when there is no map, so that a view does not keep the upgrade
    // data of the previous one.
    view->SetData(curMapInfo != nullptr ? &curMapInfo->GetUpgradeInfo(type) : nullptr);
  }
}

void MainWindow::RefreshUpgradeView() {
  for (const auto& [type, view] : upgradeViews) {
    view->Refresh();
  }
}

void MainWindow::ShowIncome() {
  if (curMapInfo != nullptr) {
    txtIncome.ShowAmount(curMapInfo->PerSecondIncome(), true, "/s");
  }
}

void MainWindow::Refresh() {
  const CurrencyMgr& wallet = CurrencyMgr::Instance();
  // The wallet does not depend on a map, so both amounts are written before the early return.
  txtGold.ShowAmount(wallet.Gold());
  txtDiamond.ShowAmount(wallet.Diamond());
  if (curMapInfo == nullptr) {
    return;
  }
  ShowIncome();

  // An unaffordable purchase still takes the tap, to answer it with a refusal; only the last one is shut.
  const bool canUnlockArea = curMapInfo->GetCanUnlockNewArea();
  // With a MaxLevel of 5, level 4 still shows a cost and takes taps; level 5 shows "Max" and shuts
  // the button.
  const bool areasLeft = curMapInfo->Level() < curMapInfo->MaxLevel();
  if (engine::Button* button = btnMachine.Get()) {
    button->SetInteractable(areasLeft);
  }
  // The lack icon follows GetCanUnlockNewArea, not areasLeft, so a button can take taps and show
  // the icon at the same time.
  SetShown(imgMachineLack.Get(), !canUnlockArea);
  if (!areasLeft) {
    txtMachineCost.ShowWord("Max");
  } else {
    txtMachineCost.ShowCost(curMapInfo->GetUnlockNewAreaCost());
  }

  const bool canAddPorter = curMapInfo->CanAddPorter();
  // Same scheme as for the areas, with the worker count against the fixed MaxWorkerNumber.
  const bool portersLeft = curMapInfo->WorkerNumber() < MapInfo::MaxWorkerNumber;
  if (engine::Button* button = btnPorter.Get()) {
    button->SetInteractable(portersLeft);
  }
  SetShown(imgPorterLack.Get(), !canAddPorter);
  if (!portersLeft) {
    txtPorterCost.ShowWord("Max");
  } else {
    txtPorterCost.ShowCost(curMapInfo->GetPorterCost());
  }
}

void MainWindow::RefreshPerSecondIncome() {
  if (curMapInfo != nullptr) {
    // Has the map work out its income anew before it is shown; ShowIncome alone only writes the
    // value the map already holds.
    curMapInfo->RefreshPerSecondIncome();
    ShowIncome();
  }
}

void MainWindow::SetMerge(bool onMergeAnim) {
  // The visible mask serves as the memory of a running merge, so the feedback comes once, on the
  // change from shown to hidden. A second SetMerge(false) does nothing more, and without a mask
  // there is no feedback.
  if (!onMergeAnim && goMask.Get() != nullptr && goMask->ActiveSelf()) {
    TapFeedback::Merged(); // the merged worker has landed
  }
  SetShown(goMask.Get(), onMergeAnim);
}

void MainWindow::ShowTutorial() {
  if (TutorialMgr::Instance().InTutorial(TutorialType::Factory)) {
    // The flag is set even if the hint object is missing, so IsTutorialSlideShown reports the
    // state and not the drawing.
    m_tutorialSlideShown = true;
    SetShown(goTutorailSlide.Get(), true);
  }
}

// ---- every frame ----

void MainWindow::Update() {
  if (flyRewardProxy) {
    flyRewardProxy->Update();
  }
  const MapMgr& maps = MapMgr::Instance();
  // The seconds left come from MapMgr each frame; the local timers only decide when the label is
  // written.
  UpdateBoostTime(goSpeed.Get(), curSpeedTimer, txtSpeedTime, maps.GetSpeedBoostTime());
  UpdateBoostTime(goIncome.Get(), curIncomeTimer, txtIncomeTime, maps.GetIncomeBoostTime());
  ApplyCameraHeight();
}

void MainWindow::UpdateBoostTime(engine::GameObject* go, float& timer, LabelCache& label, int secondsLeft) {
  // A hidden group neither counts nor writes.
  if (go == nullptr || !go->ActiveSelf()) {
    return;
  }
  timer += engine::Time::DeltaTime();
  if (timer >= refreshTime) {
    // The overshoot is dropped: with frames of 0.4 s the label is written after 1.2 s and counting
    // starts at 0 again. The shown time does not drift, because secondsLeft is not derived from
    // this timer.
    timer = 0;
    label.ShowTime(secondsLeft);
  }
}

void MainWindow::ApplyCameraHeight() {
  const engine::Camera* camera = cameraTrans.Get();
  // The comparison is strict, so a camera at exactly 8 counts as below the surface. This runs
  // every frame and overrides any other change to the visibility of these four controls.
  const bool surface = camera == nullptr || camera->transform().Position().y > CAMERA_SURFACE_HEIGHT;
  SetShown(btnPorter.Get(), surface);
  SetShown(goMainBottom.Get(), surface);
  SetShown(btnMachine.Get(), surface);
  SetShown(etCtrl.Get(), surface);
}

// ---- flying icons ----

void MainWindow::ShowFlyEffect(const glm::vec3& start, const glm::vec3& final, int count, std::string_view iconStr) {
  UIRootTwoD* root = UIRootTwoD::Instance();
  engine::Canvas* system = root != nullptr ? root->systemCanvas() : nullptr;
  // Each round takes one icon from the pool; a count of 0 or less makes none.
  for (int i = 0; i < count; ++i) {
    engine::GameObject* fly = ObjectPool::Instance().Get("Particle", "FxFly", false);
    if (fly == nullptr) {
      // Icons launched in earlier rounds keep flying.
      return; // the pool has logged the missing template
    }
    // Reuses the component if the pooled object already has one, so repeated use does not stack
    // several on it.
    FxCoinProxy& coin = Util::AddMissingComponent<FxCoinProxy>(*fly);
    // Without a system canvas the icon keeps the parent it came with.
    if (system != nullptr) {
      fly->transform().SetParent(&system->transform(), true);
    }
    // Has to precede Spawn: SetData puts the icon back to not collectable, and Spawn then starts
    // the flight.
    coin.SetData(iconStr);
    coin.Spawn(start, final, 0.75f, 1.0f);
  }
}

namespace {

glm::vec3 FlyStart() {
  // The flights start at the position of the system canvas, or at the world origin when there is
  // none.
  UIRootTwoD* root = UIRootTwoD::Instance();
  engine::Canvas* system = root != nullptr ? root->systemCanvas() : nullptr;
  return system != nullptr ? system->transform().Position() : glm::vec3(0.0f);
}

} // namespace

void MainWindow::ShowFlyMoney(int number) {
  if (engine::Image* target = imgMoney.Get()) {
    // The number is a count of icons, not an amount of gold, and the wallet is not touched here.
    // The target is the icon's position at the time of the call.
    ShowFlyEffect(FlyStart(), target->transform().Position(), number, "money2");
  }
}

void MainWindow::ShowFlyDiamond(int number) {
  if (engine::Image* target = imgDiamond.Get()) {
    ShowFlyEffect(FlyStart(), target->transform().Position(), number, "1");
  }
}

// ---- messages ----

void MainWindow::OnGoldChange(const MsgArgs& /*_objs*/) {
  // A new balance can change what is affordable, so the upgrade views are refreshed along with the
  // counters and the two purchase buttons.
  RefreshUpgradeView();
  Refresh();
}

void MainWindow::OnDiamondChange(const MsgArgs& /*_objs*/) {
  RefreshUpgradeView();
  Refresh();
}

void MainWindow::OnUpgradeInfoChange(const MsgArgs& /*_objs*/) {
  // The wallet labels and purchase buttons are left alone here; only the upgrade views and the
  // income are written again.
  RefreshUpgradeView();
  ShowIncome();
}

void MainWindow::OnSpeedBoostOpen(const MsgArgs& _objs) {
  // The sender has to put a bool first among the arguments: true shows the group, false hides it.
  const bool open = _objs.Get<bool>(0);
  SetShown(goSpeed.Get(), open);
  // Restarts the one-second rhythm and writes the time at once, so the group does not show an old
  // value for its first second.
  curSpeedTimer = 0;
  txtSpeedTime.ShowTime(MapMgr::Instance().GetSpeedBoostTime());
}

void MainWindow::OnIncomeBoostOpen(const MsgArgs& _objs) {
  const bool open = _objs.Get<bool>(0);
  SetShown(goIncome.Get(), open);
  // Same as for the speed boost, with a timer of its own, so the two count-downs tick
  // independently.
  curIncomeTimer = 0;
  txtIncomeTime.ShowTime(MapMgr::Instance().GetIncomeBoostTime());
}

void MainWindow::OnMapChange(const MsgArgs& /*_objs*/) { ChangeMapInfo(); }

void MainWindow::OnRefreshSpeed(const MsgArgs& /*_objs*/) { RefreshPerSecondIncome(); }

void MainWindow::OnShowTipGold(const MsgArgs& /*_objs*/) { SetShown(btnTipGold.Get(), true); }

// The factory banner belongs to its step: once the drag down finished it, it goes in this session too.
void MainWindow::OnCheckTutorial(const MsgArgs& /*_objs*/) {
  // The flag is tested first, so the tutorial is only asked while the hint is up.
  if (m_tutorialSlideShown && !TutorialMgr::Instance().InTutorial(TutorialType::Factory)) {
    m_tutorialSlideShown = false;
    SetShown(goTutorailSlide.Get(), false);
  }
}

void MainWindow::OnLangChange(const MsgArgs& /*_objs*/) {
  // The template's labels follow by their LangProxy; the words chosen here are written again.
  txtPorterCost.Invalidate();
  // The caches skip a text they believe is already shown. "Max" is the same word to them in either
  // language, so without this step the following Refresh would leave the old translation standing.
  txtMachineCost.Invalidate();
  for (const auto& [type, view] : upgradeViews) {
    view->InvalidateLabels();
  }
  Refresh();
  RefreshUpgradeView();
}

// ---- buttons ----

void MainWindow::OnCtrlPointerDown(const engine::PointerEventData& data) {
  if (engine::GameObject* surface = etCtrl.Get() != nullptr ? &etCtrl->gameObject() : nullptr) {
    TapFeedback::Ripple(surface->transform(), data.screenPosition);
  }
  // Sent even if the surface object is gone; only the ripple needs it.
  Send::SendMsg(SendType::PointerDown, MsgArgs::Empty());
  TutorialMgr::Instance().NextTutorial(TutorialType::SpeedUp);
}

void MainWindow::OnCtrlDrag() { Send::SendMsg(SendType::Drag, MsgArgs::Empty()); }

void MainWindow::OnBtnPorterClick() {
  // The button takes taps whenever porters are left, so whether one can be added now is decided
  // here. A missing map is refused the same way.
  if (curMapInfo == nullptr || !curMapInfo->CanAddPorter()) {
    TapFeedback::Refuse(btnPorter.Get() != nullptr ? &btnPorter->gameObject() : nullptr);
    return;
  }
  TapFeedback::Purchase();
  curMapInfo->AddPorter();
  // Brings cost, lack icon and button state up to date at once, without relying on a message from
  // the purchase.
  Refresh();
  TutorialMgr::Instance().NextTutorial(TutorialType::AddPorter);
}

void MainWindow::OnBtnMachineClick() {
  // The refusal comes before any change, so a refused tap leaves the map as it was.
  if (curMapInfo == nullptr || !curMapInfo->GetCanUnlockNewArea()) {
    TapFeedback::Refuse(btnMachine.Get() != nullptr ? &btnMachine->gameObject() : nullptr);
    return;
  }
  TapFeedback::Purchase();
  curMapInfo->UnlockNewArea();
  Refresh();
}

void MainWindow::OnBtnMapClick() { WindowMgr::Instance().OpenWindow<MapWindow>(); }

void MainWindow::OnBtnTipGoldClick() {
  GoldItemWindow::Instance().OpenWindow();
  // Once pressed, the button stays hidden until the next ShowTipGold.
  SetShown(btnTipGold.Get(), false);
}

} // namespace game
