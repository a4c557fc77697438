// WindowMgr: opens and closes the game's windows by name. Each window is made once from its template
// ("ui/Win_" + name), kept hidden while closed, and remembered; a name whose template is missing is
// remembered too, without a window, and every later request for it reports the failure again.
//
// This is the manager's first stage: windows are created and shown, groups are closed by name; the
// window base class with its open and close animations, masks and close buttons comes with the window
// framework.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/frame/Singleton.h"

namespace game {

class WindowMgr : public Singleton<WindowMgr> {
public:
  // The window object of that name, made (hidden) on first request; null when it cannot be made.
  engine::GameObject* GetWindow(std::string_view winName);
  void OpenWindow(std::string_view winName);
  void CloseWindow(std::string_view winName);
  // Closes every open window of the group (all windows are in group 0 until the framework lands).
  void CloseGroupWindow(int group);

  [[nodiscard]] const std::vector<std::string>& OpenList() const { return openList; }

  // Lets input scripts tap "WINDOW PATH": the centre of the element at PATH in the open window WINDOW.
  static void InstallElementLocator();

private:
  friend class Singleton<WindowMgr>;
  WindowMgr() = default;

  engine::GameObject* InstantiateWin(std::string_view winName);

  std::map<std::string, engine::WeakRef<engine::GameObject>, std::less<>> allList;
  std::vector<std::string> openList;
};

} // namespace game
