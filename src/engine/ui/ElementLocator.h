// ElementLocator: where a UI element is on the reference screen, for "tap WINDOW PATH" in input scripts.
//
// The game's window manager installs the engine::PointerInput locator with it:
//     PointerInput::SetElementLocator([](std::string_view window, std::string_view path) {
//       GameObject* root = ...the window's object...;
//       return root != nullptr ? ElementCentre(root->transform(), path) : std::nullopt;
//     });
// The centre is in reference pixels, origin top left (the input script's coordinates). Screen-space
// elements map directly; world-space ones go through their canvas's event camera. Nothing is returned
// for an element that is inactive, has no RectTransform, is on no canvas, or (world space) has no camera
// or lies behind it. Lays out the chain above the element first; changes nothing else. The run's thread only.
#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

class RectTransform;
class Transform;

[[nodiscard]] std::optional<glm::vec2> ElementCentre(RectTransform& element);
// The element at child path of root ("Root/btnMap"; an empty path is root itself).
[[nodiscard]] std::optional<glm::vec2> ElementCentre(const Transform& root, std::string_view path);

} // namespace engine
