#include "engine/fx/Trail.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Frame.h"
#include "engine/core/LiveList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

Trail::~Trail() { LiveList<Trail>::Remove(this); }

void Trail::OnEnable() {
  LiveList<Trail>::Add(this);
  Clear();
}

void Trail::OnDisable() { LiveList<Trail>::Remove(this); }

void Trail::RegisterFrameSystems(FrameLoop& loop) { loop.AddSystem(FramePhase::Animation, &AdvanceAll); }

void Trail::AdvanceAll() {
  LiveList<Trail>::ForEach([](Trail& trail) { trail.Advance(Time::DeltaTime()); });
}

const TrailPoint& Trail::PointAt(int index) const {
  const int size = static_cast<int>(m_ring.size());
  return m_ring[static_cast<size_t>(((m_head - index) % size + size) % size)];
}

float Trail::LifeFraction(int index) const {
  return time > 0 ? std::clamp(PointAt(index).age / time, 0.0f, 1.0f) : 1.0f;
}

float Trail::WidthAt(int index) const { return startWidth + (endWidth - startWidth) * LifeFraction(index); }

Color Trail::ColorAt(int index) const {
  const float f = LifeFraction(index);
  return {startColor.r + (endColor.r - startColor.r) * f, startColor.g + (endColor.g - startColor.g) * f,
          startColor.b + (endColor.b - startColor.b) * f, startColor.a + (endColor.a - startColor.a) * f};
}

void Trail::Push(const glm::vec3& position) {
  m_head = (m_head + 1) % static_cast<int>(m_ring.size());
  m_ring[static_cast<size_t>(m_head)] = {position, 0};
  m_count = std::min(m_count + 1, static_cast<int>(m_ring.size()));
}

void Trail::Advance(float dt) {
  dt = std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f;
  const size_t capacity = static_cast<size_t>(std::max(2, maxPoints));
  if (m_ring.size() != capacity) { // first step, or maxPoints changed
    m_ring.assign(capacity, {});
    m_head = 0;
    m_count = 0;
  }
  // 1. Age every point; the oldest ones past `time` drop off the tail.
  for (TrailPoint& point : m_ring) {
    point.age += dt; // dead slots too; they are overwritten before they are read again
  }
  while (m_count > 0 && PointAt(m_count - 1).age >= time) {
    --m_count;
  }
  if (!emitting) {
    return;
  }
  // 2. A new point once the object has moved far enough from the newest one.
  const glm::vec3 position = transform().Position();
  if (m_count == 0 || glm::distance(position, PointAt(0).position) >= minVertexDistance) {
    Push(position);
  }
}

} // namespace engine
