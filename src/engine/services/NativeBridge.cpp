/*
 * Compares the class and method names with the known pairs, performs the matching desktop action
 * and reports whether there was one.
 */
#include "engine/services/NativeBridge.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/CrashCopy.h"
#include "engine/prefs/PrefStore.h"

namespace engine {

bool NativeBridge::CallStatic(std::string_view className, std::string_view method) {
  // Counted before the names are compared, so unknown calls count too.
  ++*s_calls;
  if (className == "com.aar.rate.RateUtils" && method == "ShowRate") {
    Log::Info("NativeBridge: the desktop has no store review screen; skipped " + std::string(className) + "." +
              std::string(method));
    return true;
  }
  if (className == "com.vorn.carshcatch.CrashHandler" && method == "Init") {
    // Arms for the store that is current at this moment; Armed is asked only afterwards, so the
    // log tells the outcome.
    CrashCopy::Arm(PrefStore::Current());
    Log::Info("NativeBridge: crash hook armed (" +
              std::string(CrashCopy::Armed() ? "a crash writes the unsaved progress beside the store"
                                             : "the store has no file; nothing to keep") +
              ")");
    return true;
  }
  Log::Warning("NativeBridge: no desktop mapping for " + std::string(className) + "." + std::string(method));
  return false;
}

} // namespace engine
