// Windows may use everything below them; the camera (scene) and start-up (boot) are above.
#pragma once

#include "game/economy/MapMgr.h"
#include "game/frame/Util.h"
#include "game/scene/CameraCtrl.h"
#include "game/boot/GameStateMgr.h"
// #include "game/boot/Launch.h" is only a comment
