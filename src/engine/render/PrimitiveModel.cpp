/*
 * Turns the shape and material fields into a mesh and material on the object's MeshRenderer, once,
 * in Awake, so later edits to the fields change nothing here.
 */
#include "engine/render/PrimitiveModel.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void PrimitiveModel::Awake() {
  std::shared_ptr<Material> shared = material.empty() ? nullptr : MaterialLibrary::Current().Find(material);
  if (!shared) {
    shared = Material::Create(material.empty() ? gameObject().Name() : material, color);
    shared->SetEmission(emission);
    // An alpha below 1 makes the material transparent even when the flag is false.
    shared->SetTransparent(transparent || color.a < 1.0f);
    // An unnamed material borrows the object's name but stays out of the library, so a lookup by
    // that name does not pick it up from here.
    if (!material.empty()) {
      MaterialLibrary::Current().Add(shared);
    }
  }
  MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
  if (renderer == nullptr) {
    renderer = &gameObject().AddComponent<MeshRenderer>();
  }
  renderer->SetMesh(Mesh::Primitive(shape));
  renderer->SetMaterial(std::move(shared));
}

} // namespace engine
