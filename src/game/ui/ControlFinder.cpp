/*
 * Looks up a view's controls and wires their listeners so that a missing one costs a log line or
 * an empty handle, not a crash.
 */
#include "game/ui/ControlFinder.h"

#include "engine/core/Log.h"
#include "game/frame/SoundMgr.h"

namespace game {

engine::GameObject* ControlFinder::FindChild(std::string_view path) const {
  engine::Transform* child = m_root.transform().Find(path);
  if (child == nullptr) {
    ReportMissing(path, "object");
    return nullptr;
  }
  return &child->gameObject();
}

void ControlFinder::ReportMissing(std::string_view path, std::string_view what) const {
  engine::Log::Error(m_owner + ": no " + std::string(what) + " at child path \"" + std::string(path) + "\"" + m_tail);
}

// The closure owns the listener, but whatever that captures by reference must outlive the returned
// handle. The tap sound comes first, so it is started even when the listener closes the window.
engine::ScopedListener ListenClick(engine::Button* button, std::function<void()> listener) {
  if (button == nullptr) {
    return {};
  }
  return button->AddScopedListener([listener = std::move(listener)] {
    SoundMgr::Play("tap");
    listener();
  });
}

// Unlike ListenClick this plays no sound.
engine::ScopedListener ListenPointer(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                                     std::function<void(const engine::PointerEventData&)> listener) {
  return trigger != nullptr ? trigger->AddScopedListener(kind, std::move(listener)) : engine::ScopedListener();
}

} // namespace game
