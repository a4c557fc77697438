// WindowInfo: the settings of one window, carried by the root object of its template — which panel it
// lives in, how it opens and closes, whether it dims what lies beneath it, whether a tap beside its
// content closes it, and its exclusivity group. Plain data set in the template; the window reads it
// (BaseWindow::windowInfo) and never changes it.
//
// Template fields (names as templates write them; defaults in brackets):
//   windowType     Normal | Modal | Tips | System    [Normal]  the panel canvas the window is put under
//   openAnimType   None | Position | Scale | Alpha | ScaleAndAlpha | Custom   [None]
//   closeAnimType  the same names                    [None]
//   animTime       seconds, >= 0                     [0.3]     length of either animation
//   closeOnEmpty   bool                              [false]   an invisible close button behind the content
//   mask           bool                              [false]   a dimming mask directly beneath while open
//   defaultPos     [x, y, z] local                   [0,0,0]   where Position opening starts, closing ends
//   openPos        [x, y, z] local                   [0,0,0]   where the open window sits (Position)
//   group          int >= 0                          [0]       opening closes the group's other windows; 0: none
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/resources/ComponentRegistry.h"

namespace game {

enum class WindowType : std::int32_t { Normal = 0, Modal = 1, Tips = 2, System = 3 };
enum class OpenAnimType : std::int32_t { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };
enum class UIMaskState : std::int32_t { None = 0, Use = 1 };

class WindowInfo : public engine::RegisteredComponent<WindowInfo> {
public:
  static constexpr std::string_view kTypeName = "WindowInfo";
  static void DescribeFields(engine::FieldTable<WindowInfo>& fields);

  WindowType windowType = WindowType::Normal;
  OpenAnimType openAnimType = OpenAnimType::None;
  OpenAnimType closeAnimType = OpenAnimType::None;
  float animTime = 0.3f; // seconds, >= 0
  bool closeOnEmpty = false;
  bool mask = false;
  glm::vec3 defaultPos{0.0f};
  glm::vec3 openPos{0.0f};
  int group = 0; // >= 0; 0: no group
};

} // namespace game
