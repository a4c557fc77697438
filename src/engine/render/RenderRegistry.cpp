#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <type_traits>

namespace engine {

namespace {

// Only the set of renderers is part of the generation: the renderer follows shadows, cameras and lights
// frame by frame without regrouping its batches.
template <typename T> void MarkChangedIfRenderer() {
  if constexpr (std::is_same_v<T, MeshRenderer>) {
    RenderRegistry::MarkChanged();
  }
}

template <typename T> void AddTo(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) {
    list.push_back(item);
    MarkChangedIfRenderer<T>();
  }
}

// Keeps the order for cameras and lights ("the first enabled camera" must stay well defined).
template <typename T> void RemoveOrdered(std::vector<T*>& list, T* item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) {
    list.erase(found);
    MarkChangedIfRenderer<T>();
  }
}

template <typename T> void RemoveFast(std::vector<T*>& list, T* item) {
  auto found = std::find(list.rbegin(), list.rend(), item);
  if (found != list.rend()) {
    *found = list.back();
    list.pop_back();
    MarkChangedIfRenderer<T>();
  }
}

} // namespace

void RenderRegistry::Add(MeshRenderer* renderer) { AddTo(Run().renderers, renderer); }
void RenderRegistry::Remove(MeshRenderer* renderer) { RemoveFast(Run().renderers, renderer); }
void RenderRegistry::Add(BlobShadow* shadow) { AddTo(Run().shadows, shadow); }
void RenderRegistry::Remove(BlobShadow* shadow) { RemoveFast(Run().shadows, shadow); }
void RenderRegistry::Add(Camera* camera) { AddTo(Run().cameras, camera); }
void RenderRegistry::Remove(Camera* camera) { RemoveOrdered(Run().cameras, camera); }
void RenderRegistry::Add(Light* light) { AddTo(Run().lights, light); }
void RenderRegistry::Remove(Light* light) { RemoveOrdered(Run().lights, light); }

} // namespace engine
