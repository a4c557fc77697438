/*
 * Compares the main camera's height with the limit on each call, looking the camera up again
 * whenever the weak reference is empty.
 */
#include "game/scene/PanelCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

PanelCamera::PanelCamera() : m_camera(engine::Camera::Main()) {}

bool PanelCamera::IsUnderground() {
  if (!m_camera) {
    m_camera = engine::Camera::Main();
    if (!m_camera) {
      return false;
    }
  }
  return m_camera->transform().Position().y <= UndergroundHeight;
}

} // namespace game
