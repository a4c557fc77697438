// The engine reaching into the game: refused.
#pragma once

#include "engine/core/Log.h"
#include "game/frame/Send.h"
