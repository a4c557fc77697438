/*
 * Static shortcuts that forward to the routine runner of the one CoDelegator component, which
 * Instance() finds or creates on first use.
 */
#include "game/sdkbundle/BundleCoDelegator.h"

namespace game::bundles {

engine::RoutineHandle CoDelegator::StartRoutine(engine::Routine&& routine, std::string name) {
  return Instance().Routines().Start(std::move(routine), std::move(name));
}

void CoDelegator::StopRoutine(engine::RoutineHandle handle) { Instance().Routines().Stop(handle); }
void CoDelegator::StopRoutine(std::string_view name) { Instance().Routines().Stop(name); }

} // namespace game::bundles
