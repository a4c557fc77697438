// WindowMgr: opens and closes the game's windows by class name (a Singleton).
//
// Each window is made once from its template ("ui/Win_" + name, LocalAssetMgr::Load_UI), named "Win_" +
// name, kept hidden while closed and put under the UI root's panel of its type (UIRootTwoD). Every name
// ever asked for is recorded in allList; a name whose window could not be made stays recorded without
// one, so later requests only report "open window fail window is null " + name and never load again.
// openList holds the open windows' names in the order they were opened (the camera counts them).
//
//   OpenWindow(name)       make the window if needed; nothing when it is already open; close the other
//                          open windows of its group (group != 0); record it as open; put it on top of
//                          its panel; BaseWindow::DoOpen.
//   CloseWindow(name)      make the window hidden if needed; nothing when it is not open; forget it as
//                          open; BaseWindow::DoClose with its animation.
//   CloseGroupWindow(g)    every open window of group g, in opening order, through its CloseWindow hook.
//   CloseTopWindow()       the player's "back" (Escape): the newest open dialog (a Modal window) closes
//                          through its CloseWindow hook, as its close button does; false, and nothing
//                          happens, when no dialog is open (the HUD, the battle and loading screens stay).
//   GetMaskView(window)    a free mask from the pool (a new "WindowMask", ui/Prefab, when none is free),
//                          placed directly beneath the window.
// Windows and masks are never destroyed by the game. Clear() forgets every window and mask without
// destroying their objects (tests clear their scene afterwards). Errors, as the game logs them:
//   "无法获得窗口{name}资源！"          the window's template is missing
//   "预制上没有挂对应的脚本:" + name      the template's root carries no window component
//   "open window fail window is null " + name   opening or closing a name without a window
// InstallElementLocator lets input scripts tap "WINDOW PATH": PATH in the open window WINDOW, else under the
// scene's root object WINDOW (a map's world-space controls, where the main camera shows them and nothing
// covers them). The run's thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace game {

class BaseWindow;
class MaskItemView;

class WindowMgr : public Singleton<WindowMgr> {
public:
  void Init() {}
  void Clear();

  template <class T> void OpenWindow() { OpenWindow(T::kTypeName); }
  template <class T> void CloseWindow() { CloseWindow(T::kTypeName); }
  void OpenWindow(std::string_view winName);
  void CloseWindow(std::string_view winName);
  void CloseGroupWindow(int group);
  bool CloseTopWindow();

  // The recorded window, made (hidden) when the name is new; null when it cannot be made.
  BaseWindow* GetWindow(std::string_view name);
  BaseWindow* InstantiateWin(std::string_view winName);
  void WinSetParent(BaseWindow& window);
  // Null when the "WindowMask" template is missing (its load has logged it).
  MaskItemView* GetMaskView(engine::Transform& winTR);

  [[nodiscard]] const std::vector<std::string>& OpenList() const { return openList; }
  [[nodiscard]] bool IsOpen(std::string_view winName) const;
  [[nodiscard]] int MaskCount() const { return static_cast<int>(maskItemViewList.size()); }

  // Lets input scripts tap "WINDOW PATH": the centre of the element at PATH in the window WINDOW when it is
  // open, else under the scene's root object of that name (engine::ReachableElementCentre through
  // Camera::Main), else in the closed window WINDOW.
  static void InstallElementLocator();

private:
  friend class Singleton<WindowMgr>;
  WindowMgr();
  ~WindowMgr();

  struct Record {
    engine::WeakRef<BaseWindow> window;
    bool failed = false; // made once and failed: never tried again
  };

  // The recorded window of that name when it is alive; null otherwise (nothing is made).
  [[nodiscard]] BaseWindow* KnownWindow(std::string_view name) const;

  std::map<std::string, Record, std::less<>> allList;
  std::vector<std::string> openList;
  std::vector<std::unique_ptr<MaskItemView>> maskItemViewList;
};

} // namespace game
