#include "game/ui/WindowMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/ui/ElementLocator.h"
#include "engine/resources/Template.h"
#include "game/frame/LocalAssetMgr.h"

namespace game {

engine::GameObject* WindowMgr::GetWindow(std::string_view winName) {
  if (auto known = allList.find(winName); known != allList.end()) {
    return known->second.Get();
  }
  engine::GameObject* window = InstantiateWin(winName);
  allList.emplace(std::string(winName), window);
  return window;
}

engine::GameObject* WindowMgr::InstantiateWin(std::string_view winName) {
  auto source = LocalAssetMgr::Instance().Load_UI(winName);
  if (!source) {
    engine::Log::Error("无法获得窗口" + std::string(winName) + "资源！");
    return nullptr;
  }
  engine::GameObject* window = engine::Instantiate(source, nullptr);
  if (window == nullptr) {
    return nullptr;
  }
  window->SetName("Win_" + std::string(winName));
  window->SetActive(false);
  return window;
}

void WindowMgr::OpenWindow(std::string_view winName) {
  engine::GameObject* window = GetWindow(winName);
  if (window == nullptr) {
    engine::Log::Error("open window fail window is null " + std::string(winName));
    return;
  }
  if (std::find(openList.begin(), openList.end(), winName) != openList.end()) {
    return;
  }
  openList.emplace_back(winName);
  window->transform().SetAsLastSibling();
  window->SetActive(true);
}

void WindowMgr::CloseWindow(std::string_view winName) {
  engine::GameObject* window = GetWindow(winName);
  if (window == nullptr) {
    engine::Log::Error("open window fail window is null " + std::string(winName));
    return;
  }
  auto open = std::find(openList.begin(), openList.end(), winName);
  if (open == openList.end()) {
    return;
  }
  openList.erase(open);
  window->SetActive(false);
}

void WindowMgr::InstallElementLocator() {
  engine::PointerInput::SetElementLocator(
      [](std::string_view window, std::string_view path) -> std::optional<glm::vec2> {
        auto known = Instance().allList.find(window);
        engine::GameObject* root = known != Instance().allList.end() ? known->second.Get() : nullptr;
        return root != nullptr ? engine::ElementCentre(root->transform(), path) : std::nullopt;
      });
}

void WindowMgr::CloseGroupWindow(int group) {
  // Until windows carry their settings, every window is in group 0.
  if (group != 0) {
    return;
  }
  const std::vector<std::string> open = openList;
  for (const std::string& name : open) {
    CloseWindow(name);
  }
}

} // namespace game
