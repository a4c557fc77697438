#include "game/frame/Culture.h"

#include <locale>
#include <stdexcept>

#include "engine/core/Log.h"

namespace game {

std::string SetProcessCulture() {
  // Once: the global locale is the process's, and runs on other threads may be formatting meanwhile.
  static const bool set = [] {
    try {
      std::locale::global(std::locale("en_US.UTF-8"));
    } catch (const std::runtime_error&) {
      std::locale::global(std::locale::classic());
      engine::Log::Warning("The system has no en_US.UTF-8 locale; the process keeps the classic \"C\" locale");
    }
    return true;
  }();
  (void)set;
  return std::locale().name();
}

} // namespace game
