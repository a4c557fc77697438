// UiKind: the UI toolkit's roles as Component::Kind values, so the layout walk, the renderer and the
// hierarchy listener tell a component's role by one byte instead of a type test per component per frame.
//
// Each of these toolkit classes sets its kind in its constructor (components the layout does not read, such as
// EventTrigger and GraphicRaycaster, keep 0); a game's subclass keeps its base's (a button of the
// game's own is a Button to the layout). Values are below 16 (GameObject keeps one bit per kind).
#pragma once

#include <cstdint>

namespace engine {

enum class UiKind : std::uint8_t {
  None = 0,
  Rect = 1,    // RectTransform
  Group = 2,   // CanvasGroup
  Canvas = 3,  // Canvas
  Image = 4,   // Image
  Text = 5,    // Text
  Graphic = 6, // any other Graphic
  Button = 7,  // Button and its subclasses
};

[[nodiscard]] constexpr std::uint8_t KindOf(UiKind kind) { return static_cast<std::uint8_t>(kind); }
[[nodiscard]] constexpr bool IsGraphicKind(std::uint8_t kind) {
  return kind == KindOf(UiKind::Image) || kind == KindOf(UiKind::Text) || kind == KindOf(UiKind::Graphic);
}

} // namespace engine
