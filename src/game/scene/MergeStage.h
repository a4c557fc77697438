// MergeStage: the stage of a map view three workers merge on: the template's "MergeRoot" and its places,
// one per worker. Open() puts the places back where the template has them; Turn() spins the stage three
// times in 2 s and, from its second second, closes the places in on its centre.
//
// Made by its MapView from the template's part (null when the template lacks it: the stage then holds no
// one and the view merges nothing). The run's thread only.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Routine.h"

namespace engine {
class Transform;
}

namespace game {

class MergeStage {
public:
  explicit MergeStage(engine::Transform* root = nullptr);

  // The stage exists and has a place for each of `workers`.
  [[nodiscard]] bool Holds(std::size_t workers) const;
  void Open();
  engine::Routine Turn();

  [[nodiscard]] engine::Transform* Root() const { return m_root; }
  [[nodiscard]] engine::Transform* Place(std::size_t i) const { return m_places[i]; }

private:
  engine::Transform* m_root = nullptr;
  std::vector<engine::Transform*> m_places;
  std::vector<glm::vec3> m_placedAt; // each place's local position in the template
};

} // namespace game
