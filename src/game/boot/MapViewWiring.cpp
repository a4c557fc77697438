/*
 * Installs callbacks that look up the camera and main window when called, not when wired, and
 * gives the new-worker window its dressing function.
 */
#include "game/boot/MapViewWiring.h"

#include <utility>

#include "game/economy/MapMgr.h"
#include "game/scene/CameraCtrl.h"
#include "game/scene/Worker.h"
#include "game/ui/NewWorkerWindow.h"
#include "game/ui/main/MainWindow.h"

namespace game {

void ConnectMapViews() {
  MapViews views;
  views.areaUnlocked = [] {
    CameraCtrl::Instance().RefreshHighest();
    MainWindow::Instance().ShowTutorial();
  };
  views.mapShown = [] {
    CameraCtrl& camera = CameraCtrl::Instance();
    camera.RefreshHighest();
    camera.ChangeTargetPos();
  };
  MapMgr::Instance().SetViews(std::move(views));
  NewWorkerWindow::SetDressWorker([](engine::GameObject& go, int level) {
    // An object without a Worker is left as it is; otherwise the level is applied before the idle
    // state.
    if (auto* worker = go.GetComponent<Worker>()) {
      worker->ChangeLV(level);
      worker->SetIdle();
    }
  });
}

} // namespace game
