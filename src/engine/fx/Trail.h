// Trail: the recent path of a moving object (the speed trail behind a running character), as a strip of
// time-limited points that the renderer draws with a width and colour fading from head to tail.
//
// Each step the trail ages its points, drops those older than `time`, and adds the transform's world
// position when it has moved at least `minVertexDistance` from the newest point; the renderer joins the
// newest point to the object itself while the trail is emitting.
// An object that stands still loses its trail after `time`.
// Points live in a ring reserved for
// `maxPoints` (the oldest is dropped when it is full), so a running trail does not allocate.
// Becoming enabled starts a fresh trail: a pooled unit must not draw a line from where it was last used.
//
// Ownership: settings are plain public fields (for the component registry); points are owned here and
// read by the renderer through PointCount / PointAt, newest first.
//
// Call order, once per frame in the Animation phase (Frame.h), after animators and particles:
//   Trail::RegisterFrameSystems(loop);   // AdvanceAll in the Animation phase
// Steps every enabled trail on an active object with Time::DeltaTime(). The run's thread only.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class FrameLoop;

struct TrailPoint {
  glm::vec3 position{0}; // world
  float age = 0;         // seconds
};

class Trail final : public Component {
public:
  Trail() = default;
  ~Trail() override;

  [[nodiscard]] std::string_view TypeName() const override { return "Trail"; }

  float time = 0.3f;              // seconds a point lives, > 0
  float minVertexDistance = 0.1f; // units the object moves before a new point, >= 0
  int maxPoints = 64;             // points kept at most, >= 2
  float startWidth = 0.4f;        // units at the head (newest point), >= 0
  float endWidth = 0;             // units at the tail, >= 0
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0);
  bool emitting = true; // false: no new points; the existing ones run out

  [[nodiscard]] int PointCount() const { return m_count; }
  // Index 0 is the newest point.
  [[nodiscard]] const TrailPoint& PointAt(int index) const;
  // Width and colour of a point by its age (head to tail over `time`).
  [[nodiscard]] float WidthAt(int index) const;
  [[nodiscard]] Color ColorAt(int index) const;
  void Clear() { m_count = 0; }

  void Advance(float dt);
  static void AdvanceAll();
  // Puts AdvanceAll into the frame loop's Animation phase.
  static void RegisterFrameSystems(FrameLoop& loop);

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  void Push(const glm::vec3& position);
  [[nodiscard]] float LifeFraction(int index) const;

  std::vector<TrailPoint> m_ring;
  int m_head = 0;  // slot of the newest point
  int m_count = 0; // live points
};

} // namespace engine
