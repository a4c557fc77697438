// The engine reaching into the game, and a low module reaching up to a higher one: both refused.
#pragma once

#include "engine/core/Log.h"
#include "game/frame/Send.h"
#include "engine/render/Camera.h"
