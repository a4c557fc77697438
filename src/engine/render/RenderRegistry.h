// RenderRegistry: the drawable components that are enabled right now, kept up to date by their
// OnEnable / OnDisable, so the renderer never walks the scene to find them.
//
// An object that is inactive in the hierarchy has its components disabled, so "in the registry" is
// exactly "active and enabled", which is what gets drawn. Generation() changes whenever the set of
// renderers, a renderer's mesh or material, or a material's transparency changes; the renderer
// regroups its batches only then. Cameras and lights keep registration order; renderers and shadows may be reordered on
// removal. Each run has its own registry (EngineContext); components register themselves, nobody else calls
// Add/Remove.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;

class RenderRegistry {
public:
  [[nodiscard]] static std::span<MeshRenderer* const> Renderers() { return Run().renderers; }
  [[nodiscard]] static std::span<BlobShadow* const> Shadows() { return Run().shadows; }
  [[nodiscard]] static std::span<Camera* const> Cameras() { return Run().cameras; }
  [[nodiscard]] static std::span<Light* const> Lights() { return Run().lights; }
  [[nodiscard]] static std::uint64_t Generation() { return Run().generation; }
  static void MarkChanged() { ++Run().generation; }

  static void Add(MeshRenderer* renderer);
  static void Remove(MeshRenderer* renderer);
  static void Add(BlobShadow* shadow);
  static void Remove(BlobShadow* shadow);
  static void Add(Camera* camera);
  static void Remove(Camera* camera);
  static void Add(Light* light);
  static void Remove(Light* light);

private:
  // The run's lists (one per engine context).
  struct Lists {
    std::vector<MeshRenderer*> renderers;
    std::vector<BlobShadow*> shadows;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::uint64_t generation = 1;
  };
  static Lists& Run() { return EngineContext::Current().Module<Lists>(); }
};

} // namespace engine
