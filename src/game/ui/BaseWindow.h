// BaseWindow: the scene component every window derives from, and BaseWindowWrapper<T>, the base of each
// concrete window (class MapWindow : public BaseWindowWrapper<MapWindow>).
//
// A window is made once from its template by the window manager (WindowMgr.h) and then only shown and
// hidden. Its life:
//   created    when the component wakes (during WindowMgr::InstantiateWin): AddClose, InitCtrl (find the
//              controls), then the canvas group (added when the root has none).
//   DoOpen     hasOpen = true; ResetWindow; OnPreOpen; InitMsg; the object is activated; PlayOpenAnim;
//              AddMask. OnOpen runs when the opening animation has finished (inside DoOpen when there is
//              none, before the mask is placed).
//   DoClose    hasOpen = false; ClearMsg; OnPreClose; PlayCloseAnim (or OnClose at once). OnClose runs
//              when the closing animation has finished: the mask is handed back and the object hidden.
// Animations (WindowInfo: Position, Scale, Alpha, ScaleAndAlpha) run on unscaled time, so windows move
// while the game's time scale is 0. Starting one kills the window's running ones without completing
// them: closing during the opening never runs that opening's OnOpen, and opening during the closing never
// runs that closing's OnClose (the object stays active and the mask is taken anew). ScaleAndAlpha runs a
// scale and a fade; the scale's end is the one that counts, and both are killed together. Custom is not
// built: the window opens or closes at once and "未实现" is logged.
//
// Hooks for the concrete windows: InitCtrl (once), OnPreOpen, OnOpen, OnPreClose, OnClose (call the base),
// InitMsg / ClearMsg (button handlers and bus listeners, at every opening and closing), CloseWindow (the
// "EmptyClose" button calls it; the base asks the manager to close this window by its class name).
// FindControl / FindChild look a control up by child path and log a clear line when it is missing, so a
// template without a control gives a window that works without it.
//
// BaseWindowWrapper<T>::Instance() is the window of class T, made hidden on first use; reading it never
// opens the window. When the window cannot be made (the manager has logged why), Instance() hands out a
// stand-in: a T on a hidden object outside the interface that the manager does not know, so calls on it
// find no controls and opening it by name reports "open window fail window is null ". The run's thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/WindowInfo.h"
#include "game/ui/WindowMgr.h"

namespace game {

class MaskItemView;

class BaseWindow : public engine::Component {
public:
  // The window's class name, which is also its window name ("MainWindow").
  [[nodiscard]] std::string_view WindowName() const { return TypeName(); }

  // The settings on the window's root; a root without them gets a WindowInfo with the defaults (logged).
  WindowInfo& windowInfo();

  [[nodiscard]] bool HasOpen() const { return hasOpen; }
  [[nodiscard]] MaskItemView* Mask() const { return mask; }
  [[nodiscard]] engine::GameObject* EmptyClose() const { return emptyClose.Get(); }
  [[nodiscard]] engine::CanvasGroup* canvasGroup() const { return m_canvasGroup.Get(); }

  void DoOpen();
  void DoClose(bool needPlay);
  void ResetWindow();
  void PlayOpenAnim();
  void PlayCloseAnim();
  void AddMask();
  void AddClose();

  // Hooks, in the order of their slots.
  virtual void InitCtrl() {}
  virtual void DestroyUI() {}
  virtual void OnPreOpen() {}
  virtual void OnOpen() {}
  virtual void OnPreClose() {}
  virtual void OnClose();
  virtual void InitMsg() {}
  virtual void ClearMsg() {}
  virtual void InitBtn() {}
  virtual void CloseWindow();

protected:
  void Awake() override;

  // The T at the child path, or null with an error line naming the window, the path and the type.
  template <class T> T* FindControl(std::string_view path, std::string_view what) const {
    engine::GameObject* child = FindChild(path);
    T* control = child != nullptr ? child->GetComponent<T>() : nullptr;
    if (child != nullptr && control == nullptr) {
      ReportMissing(path, what);
    }
    return control;
  }
  // The object at the child path, or null with an error line.
  [[nodiscard]] engine::GameObject* FindChild(std::string_view path) const;
  void ReportMissing(std::string_view path, std::string_view what) const;

private:
  void KillAnim();
  void FinishOpenAnim();
  void FinishCloseAnim();

  engine::WeakRef<engine::GameObject> emptyClose;
  MaskItemView* mask = nullptr; // owned by the window manager's pool; held while open
  engine::WeakRef<WindowInfo> m_windowInfo;
  bool hasOpen = false;
  engine::Tween tweener;       // the running animation whose end counts
  engine::Tween m_fadeTweener; // the fade that runs beside the scale of ScaleAndAlpha
  engine::WeakRef<engine::CanvasGroup> m_canvasGroup;
};

template <class T> class BaseWindowWrapper : public engine::RegisteredComponent<T, BaseWindow> {
public:
  static T& Instance() {
    if (T* live = instance_->Get()) {
      return *live;
    }
    BaseWindow* window = WindowMgr::Instance().GetWindow(T::kTypeName);
    T* typed = dynamic_cast<T*>(window);
    if (window != nullptr && typed == nullptr) {
      engine::Log::Error("window " + std::string(T::kTypeName) + " is made from a template whose window is " +
                         std::string(window->WindowName()) + "; calls go to a stand-in");
    }
    if (typed == nullptr) {
      engine::GameObject& holder = engine::GameObject::Create("Win_" + std::string(T::kTypeName) + " (stand-in)");
      holder.SetActive(false);
      typed = &holder.AddComponent<T>();
    }
    *instance_ = typed;
    return *typed;
  }

private:
  static inline engine::RunLocal<engine::WeakRef<T>> instance_; // the run's live window of the class
};

} // namespace game
