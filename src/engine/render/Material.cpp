/*
 * Creates materials with process-wide ids, tells RenderRegistry when one switches between opaque
 * and transparent, and stores named ones in the library of the current EngineContext.
 */
#include "engine/render/Material.h"

#include "engine/core/EngineContext.h"
#include "engine/render/RenderRegistry.h"
#include <atomic>

namespace engine {

namespace {

// Unique in the process, so no two runs' renderers ever mistake one for another.
std::uint64_t NextMaterialId() {
  static constinit std::atomic<std::uint64_t> next{0};
  // The increment comes first, so ids start at 1.
  return ++next;
}

} // namespace

std::shared_ptr<Material> Material::Create(std::string name, Color color) {
  return std::make_shared<Material>(std::move(name), color);
}

Material::Material(std::string name, Color color) : m_name(std::move(name)), m_color(color), m_id(NextMaterialId()) {}

void Material::SetTransparent(bool transparent) {
  // Setting the value it already has does not mark the registry.
  if (m_transparent != transparent) {
    m_transparent = transparent;
    RenderRegistry::MarkChanged();
  }
}

MaterialLibrary& MaterialLibrary::Current() { return EngineContext::Current().Module<MaterialLibrary>(); }

void MaterialLibrary::Add(std::shared_ptr<Material> material) {
  // A null material is ignored, and the key is a copy, so the material keeps its own name.
  if (material) {
    std::string name = material->Name();
    m_materials[std::move(name)] = std::move(material);
  }
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
  auto found = m_materials.find(std::string(name));
  return found != m_materials.end() ? found->second : nullptr;
}

} // namespace engine
