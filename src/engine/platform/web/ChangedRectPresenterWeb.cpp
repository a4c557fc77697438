// The changed-rectangle presenter in a browser page: there is no GLX there, so nothing loads and the host
// swaps every frame (the browser shows the canvas after each frame callback anyway).
#include "engine/platform/ChangedRectPresenter.h"

namespace engine {

bool ChangedRectPresenter::Load() { return false; }

void ChangedRectPresenter::Add(const Damage& /*changed*/) {}

void ChangedRectPresenter::Present(glm::ivec2 /*framebufferSize*/) {}

} // namespace engine
