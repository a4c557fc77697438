// ConnectMapViews: hands the map rules (MapMgr) their calls into the views, which the economy may not include:
// the camera's limits and target (CameraCtrl) and the main window's factory hint (MainWindow); and the new-worker
// window its way of dressing a worker of a level (Worker::ChangeLV), which the interface may not include. Launch calls
// it once the views are built (InitView); tests that check those views call it after starting the economy.
#pragma once

namespace game {

void ConnectMapViews();

} // namespace game
