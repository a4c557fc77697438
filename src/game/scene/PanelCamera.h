// PanelCamera: the main camera as the mine's world-space panels see it.
//
// The floor panels and the factory panel show only while the camera looks under ground, at a world height
// of 8 or lower; the main window's surface buttons show above it, so the player sees one set or the other.
// The camera is taken when the panel is built and looked up again while there is none (a scene may add it
// later); without a camera a panel stays hidden. The camera is not owned. The run's thread only.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class PanelCamera {
public:
  static constexpr float UndergroundHeight = 8.0f; // world units; panels show at this height or lower

  PanelCamera(); // takes the main camera now

  // The camera's world height is at most UndergroundHeight; false without a camera.
  [[nodiscard]] bool IsUnderground();

private:
  engine::WeakRef<engine::Camera> m_camera;
};

} // namespace game
