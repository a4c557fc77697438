// A folder with no place in the order is refused until it has one.
#pragma once

#include "game/frame/Send.h"
