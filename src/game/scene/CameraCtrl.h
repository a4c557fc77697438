// CameraCtrl: moves the main camera up and down the mine shaft (a Singleton).
//
// First stage: the limits only, which the economy asks for when a map changes or a new area opens.
// RefreshHighest() sets the lowest reachable target height from the current map: the surface (defaultPos.y)
// while the map has one area, else 10 - 10 * the id of its first locked floor (5 when all are open: -40).
// ChangeTargetPos() sends the target back to the surface. The camera itself, the drag and the damping come
// with the mine scene; until Init reads the scene's camera, the surface is at height 0. Main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "game/frame/Singleton.h"

namespace game {

class CameraCtrl : public Singleton<CameraCtrl> {
public:
  void RefreshHighest();
  void ChangeTargetPos() { targetPos.y = defaultPos.y; }

  [[nodiscard]] float Highest() const { return highest; }
  [[nodiscard]] const glm::vec3& TargetPos() const { return targetPos; }

  // Tests only: back to the state of a new instance.
  void ResetForTests() {
    defaultPos = glm::vec3(0.0f);
    targetPos = glm::vec3(0.0f);
    highest = -55.0f;
  }

private:
  friend class Singleton<CameraCtrl>;
  CameraCtrl() = default;

  glm::vec3 defaultPos{0.0f}; // surface view position; also the highest target height
  glm::vec3 targetPos{0.0f};  // where the camera is heading
  float highest = -55.0f;     // lowest reachable target height
};

} // namespace game
