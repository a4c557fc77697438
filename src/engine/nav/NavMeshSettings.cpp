/*
 * Passes the settings on once, in Awake; later edits reach no build.
 */
#include "engine/nav/NavMeshSettings.h"

#include "engine/nav/NavMeshSystem.h"

namespace engine {

void NavMeshSettings::Awake() { NavMeshSystem::SetBuildSettings(settings.Clamped()); }

} // namespace engine
