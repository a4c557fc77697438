/*
 * Neither function uses the runtime: set-up reports success at once, and running the host logs an
 * error and returns 1.
 */
#include "app/GameSetup.h"

#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"

namespace millstone {

bool SetUpGame(engine::Runtime& runtime) {
  (void)runtime;
  return true;
}

int RunWindowHost(engine::Runtime& runtime) {
  (void)runtime;
  engine::Log::Error("This build has no window host yet; run with --headless");
  return 1;
}

} // namespace millstone
