/*
 * Records where the root's children stand at construction, so that Open can undo the closing in
 * that Turn animates. Turn uses the root unchecked, so Holds must be true before it runs.
 */
#include "game/scene/MergeStage.h"

#include "engine/anim/TweenManager.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

constexpr float kTurnSeconds = 2.0f;
constexpr float kCloseSeconds = 1.0f;
constexpr float kTurnDegrees = 1080.0f;

} // namespace

MergeStage::MergeStage(engine::Transform* root) : m_root(root) {
  if (m_root == nullptr) {
    return;
  }
  m_places = m_root->Children();
  for (engine::Transform* place : m_places) {
    m_placedAt.push_back(place->LocalPosition());
  }
}

// The root test matters for zero workers, when a stage without a root would otherwise pass.
bool MergeStage::Holds(std::size_t workers) const { return m_root != nullptr && m_places.size() >= workers; }

void MergeStage::Open() {
  for (std::size_t j = 0; j < m_places.size(); ++j) {
    m_places[j]->SetLocalPosition(m_placedAt[j]);
  }
}

engine::Routine MergeStage::Turn() {
  engine::Tweens::LocalRotateBy(*m_root, glm::vec3(0.0f, kTurnDegrees, 0.0f), kTurnSeconds)
      .SetEase(engine::Ease::InQuad);
  // The spin is not awaited: its first second passes here, and the places close in during its
  // last.
  co_await engine::WaitForSeconds(kCloseSeconds);
  for (engine::Transform* place : m_places) {
    engine::Tweens::LocalMove(*place, glm::vec3(0.0f), kCloseSeconds).SetEase(engine::Ease::Linear);
  }
  co_await engine::WaitForSeconds(kCloseSeconds);
}

} // namespace game
