// Launch: the game's start-up component, on the "Main" object of the start scene.
//
//   Awake    the banner and framework version, the process culture (SetProcessCulture), the device settings
//            (screen never sleeps, vsync 1), the routine host and the sound manager on the same object,
//            which survives scene loads.
//   Start    InitClient: the Loading state and the reference tables; InitLogic: every manager's Init()
//            in its fixed order; InitView: the map views and the camera, connected to the
//            maps (ConnectMapViews); then the Main state.
//   Update   the per-frame steps, in order: flying bonus (BoostMgr), maps (MapMgr), views (MapViewMgr),
//            camera (CameraCtrl, in the Main state only).
//   Quit, focus lost   the store is written to disk (LocalSave.SaveAll); focus gained does nothing.
// The order of InitLogic and InitView is the game's one start-up order: each manager is created in the run's
// game context (GameContext) as it is initialised, so the run destroys them in the reverse of this order.
// Tests start the game the same way (Launch::InitLogic()), never by listing managers of their own.
#pragma once

#include "game/frame/SingletonComponent.h"

namespace game {

class Launch : public SingletonComponent<Launch> {
public:
  static constexpr const char* FRAMEWORK_VERSION = " VornFrameWork Version:0.2.7";

  static void InitClient();
  static void InitLogic();
  static void InitView();

protected:
  void Awake() override; // no duplicate check: Launch is placed once, in the start scene
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnApplicationFocus(bool focus) override;
};

} // namespace game
