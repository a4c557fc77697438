/*
 * Starts the social SDK and sends app events through it. TrackEvent stores events while the SDK is
 * not ready; once it is, InitCallback activates the app and has TrackStoredEvent pass them through
 * TrackEvent again. Later events go out directly.
 */
#include "game/sdkbundle/FBMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Social.h"
#include "game/sdkbundle/VornLog.h"

namespace game {

void FBMgr::Init() {
  if (!engine::Social::IsInitialized()) {
    // The callbacks look up Instance() when they run instead of capturing this, so they hold no
    // pointer to this object.
    engine::Social::Init(
        "en_US", [] { Instance().InitCallback(); }, [](bool shown) { Instance().OnGameVisibility(shown); });
  } else {
    engine::Social::ActivateApp();
  }
}

void FBMgr::InitCallback() {
  isInit = true;
  if (engine::Social::IsInitialized()) {
    engine::Social::ActivateApp();
    TrackStoredEvent();
    VornLog::Log("VornSDKBundle", "The social SDK is initialised");
  } else {
    engine::Log::Error("Failed to initialise the social SDK");
  }
}

void FBMgr::OnGameVisibility(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void FBMgr::Log_FB_Event(std::string_view name, const std::optional<EventProperties>& properties) {
  TrackEvent(name, properties);
}

void FBMgr::TrackEvent(std::string_view name, const std::optional<EventProperties>& properties) {
  if (!engine::Social::IsInitialized()) {
    if (!properties) {
      storedEvent.emplace_back(name);
    } else {
      storedComplexEvent.emplace_back(std::string(name), *properties);
    }
    return;
  }
  engine::Social::Properties texts;
  if (properties) {
    for (const auto& [key, value] : *properties) {
      texts.emplace_back(key, EventValueText(value));
    }
  }
  engine::Social::LogAppEvent(name, texts);
}

// Call only once the SDK is initialised: otherwise TrackEvent would append to the very list being
// looped over, which can invalidate the loop's iterators.
void FBMgr::TrackStoredEvent() {
  for (const std::string& name : storedEvent) {
    TrackEvent(name, std::nullopt);
  }
  storedEvent.clear();
  for (const auto& [name, properties] : storedComplexEvent) {
    TrackEvent(name, properties);
  }
  storedComplexEvent.clear();
}

} // namespace game
