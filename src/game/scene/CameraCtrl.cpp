/*
 * Turns pointer drags into a target position and pitch, and eases the main camera toward them
 * frame by frame. Init takes the scene's own camera view as the surface view and upper limit;
 * RefreshHighest sets the lower limit from the current map and has to run again when that map or
 * its floors change. Input moves only the target, so the glide goes on after the pointer is
 * released.
 */
#include "game/scene/CameraCtrl.h"

#include <algorithm>

#include "engine/core/Damping.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/economy/MapMgr.h"
#include "game/economy/TutorialMgr.h"
#include "game/frame/Send.h"
#include "game/ui/WindowMgr.h"

namespace game {

void CameraCtrl::Init() {
  m_camera = engine::Camera::Main();
  if (m_camera) {
    engine::Transform& t = m_camera->transform();
    defaultPos = t.Position();
    defaultEul = t.EulerAngles();
    t.SetPosition(defaultPos);
  }
  // The target starts at the current view, so the camera stays still until the first drag.
  targetPos = defaultPos;
  targetEul = defaultEul;
  m_initialised = true;
  // Needs defaultPos set above, since on a map of level 1 or lower it becomes the lower limit too.
  RefreshHighest();
  InitMsg();
}

void CameraCtrl::InitMsg() {
  m_msgs.Subscribe({
      {SendType::PointerDown, {this, &CameraCtrl::OnPointerDown}},
      {SendType::Drag, {this, &CameraCtrl::OnDrag}},
  });
}

void CameraCtrl::ClearMsg() { m_msgs.Unsubscribe(); }

void CameraCtrl::Update() {
  if (m_initialised) {
    UpdateCamera();
  }
}

bool CameraCtrl::CanCtrl() const {
  return m_camera && m_camera->Enabled() && WindowMgr::Instance().OpenList().size() < 3;
}

void CameraCtrl::UpdateCamera() {
  if (!CanCtrl()) {
    return;
  }
  // Drag: pointer positions are top-left reference pixels, so an upward drag makes y smaller.
  if (engine::PointerInput::PressedThisFrame()) {
    downPos = engine::PointerInput::Position();
    // Height is measured from this anchor and not from the previous frame, so dragging back to the
    // start of the press returns the target to where it was, even after the clamp held it at a
    // limit.
    lastPos = targetPos;
  }
  if (engine::PointerInput::IsPressed()) {
    inputPos = engine::PointerInput::Position();
    const float upward = (downPos.y - inputPos.y) / engine::PointerInput::ReferenceSize.y;
    // The factor is negative, so dragging up lowers the camera: half a screen upward gives 0.5 *
    // -50 = -25 units.
    targetPos.y = std::clamp(lastPos.y + upward * DRAG_UNITS_PER_SCREEN, highest, defaultPos.y);
    // Tested on every pressed frame, so the call repeats while the target is held at 8 or lower.
    if (targetPos.y <= 8.0f) {
      TutorialMgr::Instance().NextTutorial(TutorialType::Factory);
    }
  }
  // Between the surface and the factory, x, z and pitch follow the height.
  if (targetPos.y > factoryPos.y) {
    // 0 at the surface, 1 at the factory. With a surface height of 10.54, a target of 5.54 gives
    // -5 / -10 = 0.5, halfway in x, z and pitch.
    const float t = std::clamp((targetPos.y - defaultPos.y) / (factoryPos.y - defaultPos.y), 0.0f, 1.0f);
    targetPos.x = defaultPos.x + (factoryPos.x - defaultPos.x) * t;
    targetPos.z = defaultPos.z + (factoryPos.z - defaultPos.z) * t;
    targetEul.x = defaultEul.x + (factoryEul.x - defaultEul.x) * t;
  }
  // Glide.
  engine::Transform& camera = m_camera->transform();
  const float dt = engine::Time::DeltaTime();
  camera.SetPosition(engine::SmoothDamp(camera.Position(), targetPos, velocity, smoothTime, dt));
  camera.SetEulerAngles(engine::SmoothDamp(camera.EulerAngles(), targetEul, eulVelocity, smoothTime, dt));
}

void CameraCtrl::RefreshHighest() {
  const MapInfo* map = MapMgr::Instance().GetMapInfoByID(MapMgr::Instance().CurMapId());
  if (map == nullptr) {
    engine::Log::Error("CameraCtrl.RefreshHighest: there is no current map; the camera keeps its limits");
    return;
  }
  if (map->Level() <= 1) {
    // Both limits are equal here, so the clamp pins the target to the surface height.
    highest = defaultPos.y;
  } else {
    // Each further id lowers the limit by 10, the distance between floors: an id of 3 gives 10 -
    // 30 = -20.
    highest = 10.0f - 10.0f * static_cast<float>(map->GetLastID());
  }
}

void CameraCtrl::ShowCamera(bool show) {
  if (!m_camera) {
    engine::Log::Error("m_camera is not find");
    return;
  }
  if (m_camera->Enabled() != show) {
    m_camera->SetEnabled(show);
  }
}

} // namespace game
