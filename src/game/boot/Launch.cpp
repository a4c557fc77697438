/*
 * Brings the game up in one pass and then drives it frame by frame. Awake prepares the process and
 * the host object, Start runs the three Init stages and enters the Main state, and Update ticks
 * the managers those stages set up. The stages are static and work only on singletons, so they can
 * run without a Launch instance.
 */
#include "game/boot/Launch.h"

#include <initializer_list>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "game/boot/GameStateMgr.h"
#include "game/boot/MapViewWiring.h"
#include "game/data/LanguageMgr.h"
#include "game/data/RefDataMgr.h"
#include "game/economy/BoostMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/TutorialMgr.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/Culture.h"
#include "game/frame/LocalSave.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/SoundMgr.h"
#include "game/frame/Util.h"
#include "game/meta/BattleMgr.h"
#include "game/meta/GradeMgr.h"
#include "game/meta/ScoreMgr.h"
#include "game/meta/SettingsMgr.h"
#include "game/meta/ShopMgr.h"
#include "game/meta/SignMgr.h"
#include "game/meta/TaskMgr.h"
#include "game/scene/CameraCtrl.h"
#include "game/scene/MapViewMgr.h"
#include "game/ui/VornMsgTipWindow.h"

namespace game {

void Launch::Awake() {
  engine::Log::Info("==================== Millstone Mine ====================");
  engine::Log::Info(FRAMEWORK_VERSION);
  SetProcessCulture();
  engine::DeviceInfo::SetScreenNeverSleeps(true);
  engine::DeviceInfo::SetVSyncCount(1);
  Util::AddMissingComponent<CoDelegator>(gameObject());
  Util::AddMissingComponent<SoundMgr>(gameObject());
  // The ad policy's "No Ad Ready!" is the message tip from now on.
  VornMsgTipWindow::Install();
  gameObject().scene().DontDestroyOnLoad(gameObject());
}

void Launch::Start() {
  InitClient();
  InitLogic();
  InitView();
  GameStateMgr::Instance().SwitchState(GameState::Main);
}

// The state switch comes first so the loading window is open before the tables are read. That
// window therefore opens before any Init in InitLogic has run.
void Launch::InitClient() {
  GameStateMgr::Instance().SwitchState(GameState::Loading);
  RefDataMgr::Instance().InitBasic();
}

namespace {

// One start-up step: the manager's Init, logged with the manager's name so a run shows the order.
struct InitStep {
  // Held by reference, so the string ShortTypeName returns must outlive the step; a temporary
  // would dangle.
  const std::string& name;
  void (*init)();
};

// Building a step does not touch the manager: Instance() is first called inside the lambda, when
// RunSteps reaches it. Creation thus follows the list order, not the order in which the list's
// elements are built.
template <class Manager> InitStep Step() {
  return {engine::ShortTypeName<Manager>(), [] { Manager::Instance().Init(); }};
}

void RunSteps(std::initializer_list<InitStep> steps) {
  for (const InitStep& step : steps) {
    engine::Log::Debug("Init " + step.name);
    step.init();
  }
}

} // namespace

void Launch::InitLogic() {
  LanguageMgr::Instance().SetDeviceLanguage(engine::DeviceInfo::Language());
  RunSteps({Step<LanguageMgr>(), Step<ObjectPool>(), Step<BattleMgr>(), Step<GradeMgr>(), Step<CurrencyMgr>(),
            Step<ScoreMgr>(), Step<ShopMgr>(), Step<TaskMgr>(), Step<SignMgr>(), Step<SettingsMgr>(), Step<BoostMgr>(),
            Step<MapMgr>(), Step<TutorialMgr>()});
}

void Launch::InitView() {
  RunSteps({Step<MapViewMgr>(), Step<CameraCtrl>()});
  ConnectMapViews();
}

void Launch::Update() {
  BoostMgr::Instance().Update();
  MapMgr::Instance().Update();
  MapViewMgr::Instance().Update();
  if (GameStateMgr::Instance().CurState() == GameState::Main) {
    CameraCtrl::Instance().Update();
  }
}

// Saving on focus loss as well matters on phones, where the system may end a background app
// without a quit call.
void Launch::OnApplicationQuit() { LocalSave::SaveAll(); }

void Launch::OnApplicationFocus(bool focus) {
  if (!focus) {
    LocalSave::SaveAll();
  }
}

} // namespace game
