// NativeBridge: calls into the phone's native classes by class and method name. The desktop has no such
// classes; each known call is mapped to its desktop behaviour (mostly a log line), and an unknown one is
// logged as such, so game code can call the bridge the same way on every platform. Known calls:
//   com.aar.rate.RateUtils.ShowRate           the store's rating screen: logged, there is none here
//   com.vorn.carshcatch.CrashHandler.Init     arms the crash copy of the current store (prefs/CrashCopy.h)
#pragma once

#include <string_view>

#include "engine/core/EngineContext.h"

namespace engine {

class NativeBridge {
public:
  // A static method without arguments. True when the call was known and done.
  static bool CallStatic(std::string_view className, std::string_view method);
  // How many calls this run made (tests).
  [[nodiscard]] static int CallCount() { return *s_calls; }

private:
  static inline RunLocal<int> s_calls{0};
};

} // namespace engine
