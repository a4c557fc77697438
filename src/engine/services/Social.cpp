/*
 * Holds the Init callback in per-run state until Tick makes the call, and passes app events
 * straight on to Analytics.
 */
#include "engine/services/Social.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace engine {

namespace {

struct SocialState {
  bool initialised = false;
  std::function<void()> pendingInit;
  std::function<void(bool)> visibility;
};
SocialState& State() { return EngineContext::Current().Module<SocialState>(); }

} // namespace

void Social::Init(std::string_view locale, std::function<void()> initialised, std::function<void(bool)> visibility) {
  Log::Debug("Social SDK: starting (locale " + std::string(locale) + ")");
  // An empty callback becomes one that does nothing, because Tick takes an empty pendingInit to
  // mean that no Init is waiting.
  State().pendingInit = initialised ? std::move(initialised) : [] {};
  State().visibility = std::move(visibility);
}

bool Social::IsInitialized() { return State().initialised; }

void Social::ActivateApp() { Log::Debug("Social SDK: app activated"); }

void Social::LogAppEvent(std::string_view name, const Properties& properties) {
  Analytics::SocialEvent(name, properties);
}

void Social::Tick() {
  SocialState& state = State();
  if (state.pendingInit) {
    state.initialised = true;
    // Moved out and cleared before the call, so a callback that calls Init again leaves its new
    // request for the next Tick.
    std::function<void()> done = std::move(state.pendingInit);
    state.pendingInit = nullptr;
    done();
  }
}

} // namespace engine
