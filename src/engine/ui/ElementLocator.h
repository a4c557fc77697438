// ElementLocator: where a UI element is on the reference screen, for "tap WINDOW PATH" in input scripts.
//
// The game's window manager installs the engine::PointerInput locator with it:
//     PointerInput::SetElementLocator([](std::string_view window, std::string_view path) {
//       GameObject* root = ...the window's object...;
//       if (root != nullptr) return ElementCentre(root->transform(), path);
//       return ReachableElementCentre(window, path, ...the main camera...); // a root object of the scene
//     });
// The centre is in reference pixels, origin top left (the input script's coordinates).
//
// ElementCentre: screen-space elements map directly; world-space ones go through their canvas's event
// camera. Nothing is returned for an element that is inactive, has no RectTransform, is on no canvas, or
// (world space) has no camera or lies behind it. Lays out the chain above the element first; changes
// nothing else.
//
// FindTapRoot: the object a script's ROOT names outside windows: a root object of the active scene of that
// name, else an active child of a root named so with the pool's "(Clone)" suffix (a map made from its
// template lives under the pool's root as "Map_1(Clone)", and "tap Map_1 ..." reaches it).
//
// ReachableElementCentre: for controls outside windows (a map's world-space canvases): the element's centre
// as the given camera shows it (screen-space elements map directly), and only where a player's tap there
// would reach it: the point is on the reference screen and the top-most raycast hit under it
// (EventSystem::RaycastAll) is the element or one of its children, so nothing drawn above it (a window,
// other UI, a nearer world panel) takes the tap. Nothing as well where ElementCentre gives nothing, with
// no camera for a world-space element, or with no event system alive. Brings the whole UI's layout up to
// date first (Canvas::UpdateAll, as the event system does before it casts). The run's thread only.
#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

class EventCamera;
class GameObject;
class RectTransform;
class Transform;

[[nodiscard]] std::optional<glm::vec2> ElementCentre(RectTransform& element);
// The element at child path of root ("Root/btnMap"; an empty path is root itself).
[[nodiscard]] std::optional<glm::vec2> ElementCentre(const Transform& root, std::string_view path);

[[nodiscard]] const GameObject* FindTapRoot(std::string_view name);

// The element at child path of root, seen through camera (owned by the scene; may be null).
[[nodiscard]] std::optional<glm::vec2> ReachableElementCentre(const Transform& root, std::string_view path,
                                                              const EventCamera* camera);
// The same under the active scene's first root object named rootName ("Map_1").
[[nodiscard]] std::optional<glm::vec2> ReachableElementCentre(std::string_view rootName, std::string_view path,
                                                              const EventCamera* camera);

} // namespace engine
