// The executable may use everything.
#pragma once

#include "game/boot/GameComponents.h"
