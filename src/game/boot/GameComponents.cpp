/*
 * Registers the game's own component types in one pass, grouped by the part of the game they
 * serve. Entries with a string fix their template name here; those without one pass only the type,
 * so neither a name nor fields for them can be read from this list. A new component type needs its
 * header included above and a line in the matching group.
 */
#include "game/boot/GameComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/boot/Launch.h"
#include "game/data/LangProxy.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/SoundMgr.h"
#include "game/scene/FloorView.h"
#include "game/scene/FxEarnProxy.h"
#include "game/scene/IncomeLine.h"
#include "game/scene/LvModelProxy.h"
#include "game/scene/PlayAnimProxy.h"
#include "game/scene/Porter.h"
#include "game/scene/Rock.h"
#include "game/scene/Worker.h"
#include "game/sdkbundle/AdManager.h"
#include "game/sdkbundle/AdsHandler.h"
#include "game/sdkbundle/BundleCoDelegator.h"
#include "game/sdkbundle/CrashCallBack.h"
#include "game/sdkbundle/VornSDKBundleBehaviour.h"
#include "game/sdkbundle/VornSDKTime.h"
#include "game/ui/AnimText.h"
#include "game/ui/BattleWindow.h"
#include "game/ui/FlyRewardWindow.h"
#include "game/ui/GameOverWindow.h"
#include "game/ui/GoldItemWindow.h"
#include "game/ui/LoadingWindow.h"
#include "game/ui/MapWindow.h"
#include "game/ui/NewWorkerWindow.h"
#include "game/ui/PauseWindow.h"
#include "game/ui/RateWindow.h"
#include "game/ui/SettingWindow.h"
#include "game/ui/ShopWindow.h"
#include "game/ui/SignWindow.h"
#include "game/ui/TutorialProxy.h"
#include "game/ui/UIRootTwoD.h"
#include "game/ui/VornGraphicRaycaster.h"
#include "game/ui/VornMsgTipWindow.h"
#include "game/ui/WindowInfo.h"
#include "game/ui/main/FxCoinProxy.h"
#include "game/ui/main/MainWindow.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  // One name answers for the whole list: when CoDelegator is found, nothing below runs, whatever
  // else the registry holds or lacks. Keep that entry and its spelling in step with this test.
  if (registry.Find("CoDelegator") != nullptr) {
    return; // already registered
  }
  registry.Register<Launch>("Launch");
  registry.Register<CoDelegator>("CoDelegator");
  // The only entry that binds a field in this list; the template key and the member share the name
  // key.
  registry.Register<LangProxy>("LangProxy").Field("key", &LangProxy::key);
  registry.Register<RecycleParticle>("RecycleParticle");
  registry.Register<SoundMgr>("SoundMgr");
  // The interface: its root, the panels' raycaster, the window settings, the windows, the flying icons.
  registry.Register<UIRootTwoD>();
  registry.Register<VornGraphicRaycaster>();
  registry.Register<WindowInfo>();
  // GameStateMgr asks WindowMgr for four windows by the names of types in this group: MainWindow,
  // LoadingWindow, BattleWindow and GameOverWindow. Renaming one of these classes means checking
  // those strings too, since the compiler does not connect them.
  registry.Register<MainWindow>();
  registry.Register<MapWindow>();
  registry.Register<NewWorkerWindow>();
  registry.Register<RateWindow>();
  registry.Register<LoadingWindow>();
  registry.Register<BattleWindow>();
  registry.Register<GameOverWindow>();
  registry.Register<FlyRewardWindow>();
  registry.Register<GoldItemWindow>();
  registry.Register<VornMsgTipWindow>();
  registry.Register<ShopWindow>();
  registry.Register<SignWindow>();
  registry.Register<SettingWindow>();
  registry.Register<PauseWindow>();
  // Tutorial hints and counting labels, on any template.
  registry.Register<TutorialProxy>();
  registry.Register<AnimText>();
  registry.Register<FxCoinProxy>();
  registry.Register<FxEarnProxy>();
  // The mine: the floors, their level models, the income lines, the porters.
  registry.Register<FloorView>();
  registry.Register<LvModelProxy>();
  registry.Register<IncomeLine>();
  registry.Register<Porter>();
  // The SDK bundle: its start-up object, the crash hook, and what they attach.
  registry.Register<VornSDKBundleBehaviour>("VornSDKBundleBehaviour");
  // The names in this group are string literals, so renaming a class leaves its template name
  // unchanged.
  registry.Register<CrashCallBack>("CrashCallBack");
  registry.Register<VornSDKTime>("VornSDKTime");
  registry.Register<AdManager>("AdManager");
  registry.Register<AdsHandler>("AdsHandler");
  // The mine's units.
  registry.Register<Worker>();
  registry.Register<Rock>();
  registry.Register<PlayAnimProxy>();
}

} // namespace game
