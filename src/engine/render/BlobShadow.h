// BlobShadow: a soft round shadow on the ground under a character or a prop.
//
// Drawn as a flat disc at the object's world position plus offset, facing up, darkest in the middle
// and fading to nothing at the rim; all shadows draw together, as quads of the UI atlas's soft disc,
// after the opaque scene and before transparent objects. It follows the object's position, not its
// rotation, and shows while the component is enabled and its object active.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class BlobShadow final : public Component {
public:
  ~BlobShadow() override;
  [[nodiscard]] std::string_view TypeName() const override { return "BlobShadow"; }

  float radius = 0.5f;                 // units, > 0
  float strength = 0.45f;              // darkness in the middle [Limit: 0..1]
  glm::vec3 offset{0.0f, 0.02f, 0.0f}; // from the object's position; lifts the disc off the ground

protected:
  void OnEnable() override;
  void OnDisable() override;
};

} // namespace engine
