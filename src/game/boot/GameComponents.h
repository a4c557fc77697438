// RegisterGameComponents: every game component that templates may carry, with its fields. Called once at
// start-up, before the first template is read; calling it again does nothing.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry);

} // namespace game
