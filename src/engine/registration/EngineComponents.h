// RegisterEngineComponents: the engine's components that templates may carry (particles, trails,
// animators, audio sources, navigation sources, agents and settings, UI widgets, cameras, lights, primitive
// models and blob shadows), with their fields. Called once at start-up before the first template is read; a
// second call does nothing.
//
// Kept apart from the modules themselves so that fx, anim and audio stay free of the resources module.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace engine
