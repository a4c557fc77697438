/*
 * Ties the LoadingProgress handler to the message bus through m_msgs, and checks only that a
 * message carries at least one value, which it leaves unread.
 */
#include "game/ui/LoadingWindow.h"

#include "engine/core/Log.h"
#include "game/frame/Send.h"

namespace game {

void LoadingWindow::InitMsg() {
  m_msgs.Subscribe({{SendType::LoadingProgress, {this, &LoadingWindow::OnLoadingProgress}}});
}

void LoadingWindow::ClearMsg() { m_msgs.Unsubscribe(); }

void LoadingWindow::OnLoadingProgress(const MsgArgs& _objs) {
  if (_objs.Count() < 1) {
    engine::Log::Error("LoadingWindow: LoadingProgress came without its progress value; ignored");
  }
}

} // namespace game
