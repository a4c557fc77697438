// GameState: the coarse state of the app, which decides the root window that is open.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class GameState : std::int32_t { None = 0, Loading = 1, Main = 2, Battle = 3, GameOver = 4 };

// The value's name ("Main"), or its number when it has none.
std::string GameStateName(GameState state);

} // namespace game
