// ControlFinder: how a view or window finds its controls by child path and listens to its buttons.
//
// A finder is made on the view's root object with two texts that name the view in the log: a control
// that is missing gives one error line, "<owner>: no <what> at child path "<path>"<tail>", and the view
// goes on without it (a template without a control gives a view that works without it). Find<T> names
// what for a missing object and for an object without a T alike; FindChild says "object". A finder
// holds on to its root: make it for the look-ups (InitCtrl, a view's constructor), not to keep.
//
// ListenClick and ListenPointer add a listener that removes itself when the returned ScopedListener
// goes (engine/ui/ScopedListener.h): keep it as a member of the view, beside the control, and there is
// nothing to remove by hand. A missing control gives an empty one. The run's thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScopedListener.h"
#include "game/frame/Util.h"

namespace game {

class ControlFinder {
public:
  ControlFinder(const engine::GameObject& root, std::string owner, std::string tail)
      : m_root(root), m_owner(std::move(owner)), m_tail(std::move(tail)) {}

  // The T on the object at the child path, or null with the line naming what.
  template <class T> [[nodiscard]] T* Find(std::string_view path, std::string_view what) const {
    T* control = Util::GetChildControl<T>(&m_root, path);
    if (control == nullptr) {
      ReportMissing(path, what);
    }
    return control;
  }
  // The object at the child path, or null with the line.
  [[nodiscard]] engine::GameObject* FindChild(std::string_view path) const;
  void ReportMissing(std::string_view path, std::string_view what) const;

private:
  const engine::GameObject& m_root;
  std::string m_owner;
  std::string m_tail;
};

// The button's click listener for as long as the returned value lives; empty without a button.
[[nodiscard]] engine::ScopedListener ListenClick(engine::Button* button, std::function<void()> listener);
// The trigger's listener for one kind of pointer event, the same way.
[[nodiscard]] engine::ScopedListener ListenPointer(engine::EventTrigger* trigger, engine::PointerEventKind kind,
                                                   std::function<void(const engine::PointerEventData&)> listener);

} // namespace game
