// PrimitiveModel: a mesh built from a primitive shape and a material, as templates describe them.
//
//   { "type": "PrimitiveModel", "shape": "Cylinder", "radius": 3, "height": 0.6, "segments": 24,
//     "material": "Stone", "color": "#8C8C8C" }
// When created it makes (or takes) the MeshRenderer on its object and gives it the shared mesh of that
// shape and the material of that name from MaterialLibrary, which it creates with `color`,
// `emission` and `transparent` the first time the name is used (later models of the same name share
// it, so swapping its colour changes them all). An empty material name gives the model a material of
// its own.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class PrimitiveModel final : public Component {
public:
  [[nodiscard]] std::string_view TypeName() const override { return "PrimitiveModel"; }

  PrimitiveDesc shape;
  std::string material; // name in MaterialLibrary; empty: a material of its own
  Color color = Color::White();
  Color emission = Color::Black();
  bool transparent = false;

protected:
  void Awake() override;
};

} // namespace engine
