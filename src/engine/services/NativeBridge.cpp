#include "engine/services/NativeBridge.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool NativeBridge::CallStatic(std::string_view className, std::string_view method) {
  ++*s_calls;
  if (className == "com.aar.rate.RateUtils" && method == "ShowRate") {
    Log::Info("NativeBridge: the desktop has no store review screen; skipped " + std::string(className) + "." +
              std::string(method));
    return true;
  }
  Log::Warning("NativeBridge: no desktop mapping for " + std::string(className) + "." + std::string(method));
  return false;
}

} // namespace engine
