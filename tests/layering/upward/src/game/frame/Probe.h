// The base reaching up to the windows and to the executable: both refused; the engine is fine.
#pragma once

#include "engine/core/Log.h"
#include "game/frame/Send.h"
#  include "game/ui/WindowMgr.h"
#include "app/GameSession.h"
