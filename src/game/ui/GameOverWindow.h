// GameOverWindow: the window of the GameOver state. It has no controls and no behaviour beyond the
// window base. The run's thread only.
#pragma once

#include <string_view>

#include "game/ui/BaseWindow.h"

namespace game {

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
public:
  static constexpr std::string_view kTypeName = "GameOverWindow";
};

} // namespace game
