/*
 * Makes windows from templates on demand, keeps them by name, and opens and closes them.
 * OpenWindow and CloseWindow go through GetWindow, which answers from allList or has
 * InstantiateWin build the object and WinSetParent place it. Closing by group or from the top
 * walks openList instead and looks names up with KnownWindow, which makes nothing. Masks live in a
 * pool of their own, filled by GetMaskView.
 */
#include "game/ui/WindowMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/resources/Template.h"
#include "engine/ui/ElementLocator.h"
#include "game/frame/LocalAssetMgr.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/MaskItemView.h"
#include "game/ui/UIRootTwoD.h"

namespace game {

// Constructor and destructor are defined here because the header only declares MaskItemView, and
// destroying the unique_ptr pool needs the complete type.
WindowMgr::WindowMgr() = default;
WindowMgr::~WindowMgr() = default;

// The records of failed names go too, so such a name is loaded again when it is next asked for.
void WindowMgr::Clear() {
  allList.clear();
  openList.clear();
  maskItemViewList.clear();
}

BaseWindow* WindowMgr::GetWindow(std::string_view name) {
  auto known = allList.find(name);
  if (known != allList.end()) {
    // A live window and a failed name are both answered from the record; the failed one gives null
    // without another load.
    if (BaseWindow* window = known->second.window.Get(); window != nullptr || known->second.failed) {
      return window;
    }
    // Made once and destroyed since (only a cleared scene does that): forget it and make it again.
    std::erase(openList, name);
  }
  BaseWindow* window = InstantiateWin(name);
  // Assigning matters when a destroyed window was made again: a plain insert would keep the old
  // record with its dead reference.
  allList.insert_or_assign(std::string(name), Record{window, window == nullptr});
  return window;
}

BaseWindow* WindowMgr::KnownWindow(std::string_view name) const {
  auto known = allList.find(name);
  return known != allList.end() ? known->second.window.Get() : nullptr;
}

// Does not record what it makes. GetWindow does that, so a direct call for a known name builds a
// second object.
BaseWindow* WindowMgr::InstantiateWin(std::string_view winName) {
  const auto source = LocalAssetMgr::Instance().Load_UI(winName);
  if (!source) {
    engine::Log::Error("无法获得窗口" + std::string(winName) + "资源！");
    return nullptr;
  }
  engine::GameObject* object = engine::Instantiate(source, nullptr);
  if (object == nullptr) {
    engine::Log::Error("无法获得窗口" + std::string(winName) + "资源！");
    return nullptr;
  }
  // A template saved inactive is woken once, so that its window is built now like every other one.
  object->SetActive(true);
  object->SetName("Win_" + std::string(winName));
  object->SetActive(false);
  BaseWindow* window = object->GetComponent<BaseWindow>();
  if (window == nullptr) {
    engine::Log::Error("预制上没有挂对应的脚本:" + std::string(winName));
    // The object is useless without a window component and would stay behind in the scene. The
    // null returned makes GetWindow mark the name as failed.
    engine::Object::Destroy(object);
    return nullptr;
  }
  WinSetParent(*window);
  return window;
}

void WindowMgr::WinSetParent(BaseWindow& window) {
  UIRootTwoD* root = UIRootTwoD::Instance();
  if (root == nullptr) {
    engine::Log::Error("window " + std::string(window.WindowName()) +
                       ": the scene has no UI root (UIRootTwoD); the window stays at the scene's root");
    return;
  }
  root->SortWindow(window.transform(), window.windowInfo().windowType);
}

bool WindowMgr::IsOpen(std::string_view winName) const {
  return std::find(openList.begin(), openList.end(), winName) != openList.end();
}

void WindowMgr::OpenWindow(std::string_view winName) {
  BaseWindow* window = GetWindow(winName);
  if (window == nullptr) {
    engine::Log::Error("open window fail window is null " + std::string(winName));
    return;
  }
  // A second opening must not add the name again, because CloseWindow erases only one entry.
  if (window->HasOpen()) {
    return;
  }
  // The group is closed before the new name joins openList; otherwise CloseGroupWindow would find
  // the new window there and close it as well.
  if (const int group = window->windowInfo().group; group != 0) {
    CloseGroupWindow(group);
  }
  openList.emplace_back(winName);
  window->transform().SetAsLastSibling();
  window->DoOpen();
}

void WindowMgr::CloseWindow(std::string_view winName) {
  BaseWindow* window = GetWindow(winName);
  if (window == nullptr) {
    engine::Log::Error("open window fail window is null " + std::string(winName));
    return;
  }
  if (!window->HasOpen()) {
    return;
  }
  // The name leaves the list before DoClose runs, so anything called during the closing already
  // gets false from IsOpen.
  if (auto open = std::find(openList.begin(), openList.end(), winName); open != openList.end()) {
    openList.erase(open);
  }
  window->DoClose(true);
}

bool WindowMgr::CloseTopWindow() {
  // Walks from the newest to the oldest. With a Normal, a Modal and a Tips window opened in that
  // order, the tip is passed over and the dialog closes.
  for (auto name = openList.rbegin(); name != openList.rend(); ++name) {
    BaseWindow* window = KnownWindow(*name);
    if (window != nullptr && window->windowInfo().windowType == WindowType::Modal) {
      // Closing can change openList and invalidate the iterator, so the loop is left right after
      // it.
      window->CloseWindow();
      return true;
    }
  }
  return false;
}

void WindowMgr::CloseGroupWindow(int group) {
  const std::vector<std::string> open = openList; // closing changes the list
  for (const std::string& name : open) {
    // KnownWindow is used so that a window that is gone is not built again just to be closed.
    BaseWindow* window = KnownWindow(name);
    if (window != nullptr && window->windowInfo().group == group) {
      window->CloseWindow();
    }
  }
}

MaskItemView* WindowMgr::GetMaskView(engine::Transform& winTR) {
  // Dead views leave the pool first, so the search below cannot hand one out.
  std::erase_if(maskItemViewList, [](const std::unique_ptr<MaskItemView>& view) { return view->IsDead(); });
  MaskItemView* free = nullptr;
  for (const auto& view : maskItemViewList) {
    if (view->State() == UIMaskState::None) {
      free = view.get();
      break;
    }
  }
  if (free == nullptr) {
    const auto source = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
    engine::GameObject* item = source ? engine::Instantiate(source, nullptr) : nullptr;
    // Without a template or an object the pool stays as it was and the caller gets null.
    if (item == nullptr) {
      return nullptr;
    }
    free = maskItemViewList.emplace_back(std::make_unique<MaskItemView>(*item)).get();
  }
  free->SetData(winTR);
  return free;
}

void WindowMgr::InstallElementLocator() {
  // The function captures nothing and fetches the manager on each call, so it holds no pointer to
  // it.
  engine::PointerInput::SetElementLocator([](std::string_view name, std::string_view path) -> std::optional<glm::vec2> {
    WindowMgr& mgr = Instance();
    BaseWindow* window = mgr.KnownWindow(name);
    // An open window first; then a root object of the scene (a map's world-space controls, as the
    // main camera shows them); then a window that is closed, as before.
    if (window != nullptr && mgr.IsOpen(name)) {
      return engine::ElementCentre(window->transform(), path);
    }
    if (engine::FindTapRoot(name) != nullptr) {
      return engine::ReachableElementCentre(name, path, engine::Camera::Main());
    }
    // A name that is neither a known window nor a root object gives no position, and asking for it
    // makes no window.
    return window != nullptr ? engine::ElementCentre(window->transform(), path) : std::nullopt;
  });
}

} // namespace game
