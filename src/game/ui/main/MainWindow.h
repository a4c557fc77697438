// MainWindow: the HUD of the mine, open for the whole of the Main state (GameStateMgr opens it).
//
// Controls, by child path from the window root (found once, in InitCtrl; a missing one is logged and the
// HUD goes on without it):
//   imgCtrl                          full-screen input surface (EventTrigger): pointer down, drag
//   mask                             input blocker while the mine merges workers (SetMerge)
//   Root/Money/imgMoney[/Text]       gold icon (target of flying coins) and gold
//   Root/Diamond/imgDiamond[/Text]   diamond icon (target of flying diamonds) and diamonds
//   Root/Money/PerSecondIncome/Text  the current map's income per second
//   Root/btnMap                      opens MapWindow
//   Root/btnSetting                  opens SettingWindow
//   Root/btnPorter[/imgLack|/txtCost]   buy a porter          Root/btnMachine[/imgLack|/txtCost]  new area
//   Root/BottomPanel/{Add,Merge,Income}  the three UpgradeViews
//   Root/Factory                     the hint that the factory lies below (tutorial step Factory)
//   Root/RightPanel/gold             the tip-gold button (shown on ShowTipGold, hidden when pressed)
//   Root/LeftPanel/{speed,income}[/Time]  the running boosts with their count-downs
// Opening (OnPreOpen) reads the current map (ChangeMapInfo) and refreshes everything; while open it
// listens to GoldChange, DiamondChange, UpgradeInfoChange, SpeedBoostOpen, IncomeBoostOpen, MapChange,
// RefreshSpeed, ShowTipGold, LangChange and CheckTutorial, and its buttons react (InitMsg / ClearMsg). Every frame
// while shown: the boost count-downs tick once a second, and the porter button, the bottom panel, the new-area button
// and the input surface are shown only while the main camera is above height 8 (the surface view; with
// no main camera in the scene they stay shown). Texts are rebuilt only when what they show changed
// (LabelCache), so a steady HUD frame allocates nothing.
//
// Called from outside: SetMerge (the mine, around a merge), RefreshPerSecondIncome (after a merge),
// ShowFlyMoney / ShowFlyDiamond / ShowFlyEffect (flying icons from the system canvas to the counters),
// ShowTutorial (MapInfo::UnlockNewArea: the factory hint during the Factory step; IsTutorialSlideShown
// says whether it is up, also on the stand-in made when the window cannot be); the hint goes as soon as
// CheckTutorial reports that the Factory step is over. The flying bonus
// (FlyReward, FlyRewardProxy) is built in InitCtrl, started by OnOpen, stopped by OnClose and stepped
// every frame. Taps are answered (TapFeedback): a refused porter or new-area purchase shakes its button, a
// press on the input surface leaves a ripple; the music starts with the HUD and SoundCues voices the mine's
// events while it is open. A language change (LangChange) rewrites the words the HUD chose itself ("Free", "Max").
// The run's thread only.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "game/economy/UpgradeInfo.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/LabelCache.h"
#include "game/ui/main/FlyRewardProxy.h"
#include "game/ui/main/SoundCues.h"
#include "game/ui/main/UpgradeView.h"

namespace engine {
class Camera;
}

namespace game {

class MapInfo;

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
  static constexpr std::string_view kTypeName = "MainWindow";
  static constexpr float CAMERA_SURFACE_HEIGHT = 8.0f; // the surface controls show above this height

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnOpen() override;
  void OnClose() override;
  void InitMsg() override;
  void ClearMsg() override;

  void SetMerge(bool onMergeAnim);
  void RefreshPerSecondIncome();
  void ShowFlyMoney(int number);
  void ShowFlyDiamond(int number);
  void ShowFlyEffect(const glm::vec3& start, const glm::vec3& final, int count, std::string_view iconStr);
  void ShowTutorial();
  void Refresh();
  void RefreshUpgradeView();
  void ChangeMapInfo();
  void SetUpgradeInfo();

  [[nodiscard]] bool IsTutorialSlideShown() const { return m_tutorialSlideShown; }
  [[nodiscard]] MapInfo* CurMapInfo() const { return curMapInfo; }
  [[nodiscard]] UpgradeView* GetUpgradeView(UpgradeType type) const;
  [[nodiscard]] FlyRewardProxy* GetFlyRewardProxy() const { return flyRewardProxy.get(); }

  // Bus handlers.
  void OnGoldChange(const MsgArgs& _objs);
  void OnDiamondChange(const MsgArgs& _objs);
  void OnUpgradeInfoChange(const MsgArgs& _objs);
  void OnSpeedBoostOpen(const MsgArgs& _objs);
  void OnIncomeBoostOpen(const MsgArgs& _objs);
  void OnMapChange(const MsgArgs& _objs);
  void OnRefreshSpeed(const MsgArgs& _objs);
  void OnShowTipGold(const MsgArgs& _objs);
  void OnLangChange(const MsgArgs& _objs);
  void OnCheckTutorial(const MsgArgs& _objs);

  // Button and input-surface handlers.
  void OnBtnPorterClick();
  void OnBtnMachineClick();
  void OnBtnMapClick();
  void OnBtnTipGoldClick();
  void OnCtrlPointerDown(const engine::PointerEventData& data);
  void OnCtrlDrag();

protected:
  void Update() override;

private:
  void ShowIncome();
  void UpdateBoostTime(engine::GameObject* go, float& timer, LabelCache& label, int secondsLeft);
  void ApplyCameraHeight();

  engine::WeakRef<engine::EventTrigger> etCtrl;
  engine::WeakRef<engine::GameObject> goMask;
  engine::WeakRef<engine::Button> btnMap;
  engine::WeakRef<engine::Button> btnSetting;
  engine::WeakRef<engine::Image> imgMoney;
  engine::WeakRef<engine::Image> imgDiamond;
  LabelCache txtGold;
  LabelCache txtDiamond;
  LabelCache txtIncome;
  engine::WeakRef<engine::Button> btnPorter;
  engine::WeakRef<engine::Image> imgPorterLack;
  LabelCache txtPorterCost;
  engine::WeakRef<engine::Button> btnMachine;
  engine::WeakRef<engine::Image> imgMachineLack;
  LabelCache txtMachineCost;
  engine::WeakRef<engine::GameObject> goMainBottom;
  engine::WeakRef<engine::GameObject> goTutorailSlide;
  engine::WeakRef<engine::Button> btnTipGold;
  std::map<UpgradeType, std::unique_ptr<UpgradeView>> upgradeViews;
  std::unique_ptr<FlyRewardProxy> flyRewardProxy;
  engine::WeakRef<engine::GameObject> goSpeed;
  LabelCache txtSpeedTime;
  engine::WeakRef<engine::GameObject> goIncome;
  LabelCache txtIncomeTime;

  engine::WeakRef<engine::Camera> cameraTrans; // the main camera, taken in InitCtrl
  float refreshTime = 1.0f;                    // seconds between two count-down refreshes
  float curSpeedTimer = 0;
  float curIncomeTimer = 0;
  MapInfo* curMapInfo = nullptr; // owned by MapMgr
  bool m_tutorialSlideShown = false;

  // Listeners of the buttons and the input surface, while open (added in InitMsg, reset in ClearMsg).
  engine::ScopedListener m_porterClick;
  engine::ScopedListener m_machineClick;
  engine::ScopedListener m_mapClick;
  engine::ScopedListener m_settingClick;
  engine::ScopedListener m_tipGoldClick;
  engine::ScopedListener m_ctrlDown;
  engine::ScopedListener m_ctrlDrag;
  SoundCues m_soundCues;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
