// LoadingWindow: the screen shown while the game starts (the Loading state). While open it listens to
// LoadingProgress, whose first value is the progress; it draws nothing from it. A message without its
// value is reported and ignored. The run's thread only.
#pragma once

#include <string_view>

#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/ui/BaseWindow.h"

namespace game {

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
public:
  static constexpr std::string_view kTypeName = "LoadingWindow";

  void InitMsg() override;
  void ClearMsg() override;
  void OnLoadingProgress(const MsgArgs& _objs);

private:
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
