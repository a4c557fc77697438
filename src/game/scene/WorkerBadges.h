// WorkerBadges: keeps the level badges over the workers readable in a crowd.
//
//   Layout(camera)  for every active worker with a badge that the camera sees: the badge grows (its own
//                   scale, never below 1) until the label's font is at least kMinPixels on a screen
//                   kReferenceWidth pixels wide (proportionally on others): its figures, 0.7 of the font's
//                   size, are then 14 px tall or more; then, nearest to the camera first, a badge whose
//                   plate would overlap one already placed is hidden, so the front row of a crowd shows its
//                   levels and no two plates ever cover each other. Badges off screen are left as they are.
//   Join(worker) / Leave(worker)   a worker enters / leaves the active hierarchy (its OnEnable / OnDisable)
//   LayoutOncePerFrame()  Layout with the main camera, at most once per frame (the workers call it)
//   Plate(worker, camera)  a badge's plate on screen (the label's rect): centre, radius and the label's
//                   font size, in pixels; nothing for a worker without a badge or behind the camera (tests, tools)
// The run's thread only.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

namespace engine {
class Camera;
} // namespace engine

namespace game {

class Worker;

namespace WorkerBadges {

inline constexpr float kMinPixels = 20;
inline constexpr float kReferenceWidth = 540;

struct ScreenPlate {
  glm::vec2 centre{0};
  float radius = 0;
  float digits = 0; // the label's font size on screen
  float depth = 0;
};

void Layout(const engine::Camera& camera);
void Join(Worker& worker);
void Leave(Worker& worker);
void LayoutOncePerFrame();
[[nodiscard]] std::optional<ScreenPlate> Plate(const Worker& worker, const engine::Camera& camera);

} // namespace WorkerBadges

} // namespace game
