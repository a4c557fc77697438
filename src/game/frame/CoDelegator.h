// CoDelegator: runs routines for code that is not a scene component (managers, models), so a routine
// lives on however its caller does, until it ends or is stopped. All operations act on the one
// CoDelegator of the scene (created on first use, normally on Launch's object).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/frame/SingletonComponent.h"

namespace game {

class CoDelegator : public SingletonComponent<CoDelegator> {
public:
  // Starts the routine at once; `name` lets StopRoutine(name) find it later.
  static engine::RoutineHandle StartRoutine(engine::Routine&& routine, std::string name = {});
  // Same, and leaves `routine` as the reference StopRoutine(routine) takes.
  static engine::RoutineHandle StartRoutine(engine::Routine& routine, std::string name = {});
  static void StopRoutine(const engine::Routine& routine);
  static void StopRoutine(engine::RoutineHandle handle);
  static void StopRoutine(std::string_view name);
};

} // namespace game
