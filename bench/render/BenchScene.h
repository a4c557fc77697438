// BenchScene: a scene the size of the mine for the renderer benchmarks — about 400 visible objects
// (floors, walls, rocks, workers with their levels' materials, porters with shadows, the millstone),
// 60 UI images (panels, icons, buttons, progress bars) and 40 text labels on a screen-space canvas laid
// out as the game's main screen (counters at the top, a panel beside each floor, the upgrade buttons at
// the bottom), a camera and a light.
// Step() moves the porters and turns the millstone (their matrices upload) and changes the gold
// label, as a running game does every frame. AddEffects() adds what the mine shows now and then on top:
// dust from the millstone, sparkles over two floors' rocks and a trail behind a porter, which Step()
// then advances too (a case of its own, so the figures of the scene without them stay comparable).
// The scene owns nothing: it builds into the given Scene.
#pragma once

#include <vector>

#include "engine/core/Scene.h"

namespace engine {
class ParticleSystem;
class Text;
class Trail;
} // namespace engine

namespace bench {

class BenchScene {
public:
  explicit BenchScene(engine::Scene& scene);
  void AddEffects(engine::Scene& scene);
  void Step(int frame);

  [[nodiscard]] int ObjectCount() const { return m_objects; }
  [[nodiscard]] int ImageCount() const { return m_images; }
  [[nodiscard]] int LabelCount() const { return m_labels; }
  [[nodiscard]] int EmitterCount() const { return static_cast<int>(m_emitters.size()); }
  [[nodiscard]] int TrailCount() const { return static_cast<int>(m_trails.size()); }

private:
  std::vector<engine::Transform*> m_porters;
  std::vector<engine::ParticleSystem*> m_emitters;
  std::vector<engine::Trail*> m_trails;
  engine::Transform* m_millstone = nullptr;
  engine::Text* m_gold = nullptr;
  int m_objects = 0;
  int m_images = 0;
  int m_labels = 0;
};

} // namespace bench
