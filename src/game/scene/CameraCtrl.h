// CameraCtrl: moves the main camera up and down the mine shaft.
//
// The player drags on the screen to look down from the surface (the millstone) past the factory to the
// floors: a drag changes only the target height, and the camera glides toward the target with critical
// damping. Between the surface and the factory view the target's x, z and pitch follow the height;
// below the factory they keep their last values. The lowest reachable height follows the current map
// (RefreshHighest). Drags are ignored, and the camera holds still, while three or more windows are open
// or the camera is disabled. Before Init, and in a scene without a main camera, it does nothing.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/frame/Singleton.h"

namespace engine {
class Camera;
}

namespace game {

class CameraCtrl : public Singleton<CameraCtrl> {
public:
  void Init();
  void Clear() { ClearMsg(); }
  void InitMsg();
  void ClearMsg();
  // UpdateCamera once Init has run. Launch calls it in the Main state only (the state lives above the scene).
  void Update();
  void UpdateCamera();
  [[nodiscard]] bool CanCtrl() const;

  void RefreshHighest();
  void ChangeTargetPos() { targetPos.y = defaultPos.y; }
  void ShowCamera(bool show);

  // The camera reads the pointer itself; the main window's messages do not move it.
  void OnPointerDown(const MsgArgs& /*_objs*/) {}
  void OnDrag(const MsgArgs& /*_objs*/) {}

  [[nodiscard]] float Highest() const { return highest; }
  [[nodiscard]] const glm::vec3& TargetPos() const { return targetPos; }

private:
  friend class Singleton<CameraCtrl>;
  CameraCtrl() = default;

  static constexpr float DRAG_UNITS_PER_SCREEN = -50.0f; // target height change for a drag over the screen

  engine::WeakRef<engine::Camera> m_camera;
  glm::vec2 downPos{0.0f};    // pointer when the press began, reference pixels
  glm::vec2 inputPos{0.0f};   // pointer while pressed
  glm::vec3 defaultPos{0.0f}; // surface view position; also the highest target height
  glm::vec3 defaultEul{0.0f}; // surface view angles, degrees
  glm::vec3 lastPos{0.0f};    // targetPos when the press began
  glm::vec3 targetPos{0.0f};  // where the camera is heading
  glm::vec3 targetEul{0.0f};  // angles the camera is heading to
  glm::vec3 factoryPos{1.56f, 0.54f, -23.65f};
  glm::vec3 factoryEul{20.0f, 0.0f, 0.0f};
  float highest = -55.0f;      // lowest reachable target height
  glm::vec3 velocity{0.0f};    // damping state of the position
  glm::vec3 eulVelocity{0.0f}; // damping state of the angles
  float smoothTime = 0.2f;     // seconds
  bool m_initialised = false;
  MsgSubscriptions m_msgs; // the bus listeners; declared last, so they go first
};

} // namespace game
