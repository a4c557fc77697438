// RenderRegistry: the drawable components that are enabled right now, kept up to date by their
// OnEnable / OnDisable, so the renderer never walks the scene to find them.
//
// An object that is inactive in the hierarchy has its components disabled, so "in the registry" is
// exactly "active and enabled", which is what gets drawn. Generation() changes whenever the set of
// renderers, a renderer's mesh or material, or a material's transparency changes; the renderer
// regroups its batches only then. Cameras and lights keep registration order; renderers and shadows may be reordered on
// removal. Main thread only; components register themselves, nobody else calls Add/Remove.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;

class RenderRegistry {
public:
  [[nodiscard]] static std::span<MeshRenderer* const> Renderers() { return s_renderers; }
  [[nodiscard]] static std::span<BlobShadow* const> Shadows() { return s_shadows; }
  [[nodiscard]] static std::span<Camera* const> Cameras() { return s_cameras; }
  [[nodiscard]] static std::span<Light* const> Lights() { return s_lights; }
  [[nodiscard]] static std::uint64_t Generation() { return s_generation; }
  static void MarkChanged() { ++s_generation; }

  static void Add(MeshRenderer* renderer);
  static void Remove(MeshRenderer* renderer);
  static void Add(BlobShadow* shadow);
  static void Remove(BlobShadow* shadow);
  static void Add(Camera* camera);
  static void Remove(Camera* camera);
  static void Add(Light* light);
  static void Remove(Light* light);

private:
  static inline std::vector<MeshRenderer*> s_renderers;
  static inline std::vector<BlobShadow*> s_shadows;
  static inline std::vector<Camera*> s_cameras;
  static inline std::vector<Light*> s_lights;
  static inline std::uint64_t s_generation = 1;
};

} // namespace engine
