// Start-up may use every game folder.
#pragma once

#include "game/scene/CameraCtrl.h"
#include "game/ui/WindowMgr.h"
