// Material: how a mesh looks — base colour, emission, an optional texture, opaque or transparent.
//
// Materials are shared (std::shared_ptr) between the MeshRenderers that use them, as one team's colour
// is shared by every character of the team; changing a material changes every object that uses
// it, and swapping a renderer's material (MeshRenderer::SetMaterial) changes one object. The renderer
// reads colour, emission and texture every frame, so setting them costs nothing more; switching
// between opaque and transparent regroups the draw batches once. A MaterialLibrary holds materials by
// name for data that refers to them. The run's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
  static std::shared_ptr<Material> Create(std::string name, Color color = Color::White());

  explicit Material(std::string name, Color color = Color::White());

  [[nodiscard]] const std::string& Name() const { return m_name; }
  [[nodiscard]] std::uint64_t Id() const { return m_id; }

  [[nodiscard]] const Color& GetColor() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  // Added to the lit colour (rgb; alpha unused); black for none.
  [[nodiscard]] const Color& Emission() const { return m_emission; }
  void SetEmission(const Color& emission) { m_emission = emission; }
  // Multiplied with the colour; null draws the colour alone.
  [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
  void SetTexture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }
  // Transparent materials blend with what is behind them and are drawn after opaque ones, far to near.
  [[nodiscard]] bool Transparent() const { return m_transparent; }
  void SetTransparent(bool transparent);

private:
  std::string m_name;
  Color m_color;
  Color m_emission = Color::Black();
  std::shared_ptr<Texture> m_texture;
  bool m_transparent = false;
  std::uint64_t m_id;
};

// Materials by name, for templates and tables that name them. Owns what it holds.
class MaterialLibrary {
public:
  // The run's library.
  static MaterialLibrary& Current();

  // Adds or replaces the material under its name.
  void Add(std::shared_ptr<Material> material);
  // The material of that name, or null.
  [[nodiscard]] std::shared_ptr<Material> Find(std::string_view name) const;
  void Clear() { m_materials.clear(); }

private:
  std::unordered_map<std::string, std::shared_ptr<Material>> m_materials;
};

} // namespace engine
