// The SDK bundle's routine runner (its copy of the game's CoDelegator, game/frame/CoDelegator.h): it runs the
// bundle's routines (the advert loads, the delayed reward) for bundle code that is no component, on the
// bundle's start-up object (VornSDKBundleBehaviour attaches it), made on its own object when there is none.
// Same operations and behaviour as the game's; a separate component, so the game's routines and the
// bundle's never share a runner.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/sdkbundle/BundleSingleton.h"

namespace game::bundles {

class CoDelegator : public SingletonComponent<CoDelegator> {
public:
  static engine::RoutineHandle StartRoutine(engine::Routine&& routine, std::string name = {});
  static void StopRoutine(engine::RoutineHandle handle);
  static void StopRoutine(std::string_view name);
};

} // namespace game::bundles
