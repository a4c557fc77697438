// FBMgr: the social SDK's side of the bundle. Custom app events made before that SDK is ready wait in two
// lists — names without properties in storedEvent, (name, properties) pairs in storedComplexEvent, unbounded
// — and go out once its initialisation callback finds it ready: first every name, then every pair, each in
// the order made. isInit is set by that callback even when the SDK failed to start, so the next resume runs
// Init again (which retries). A bundle singleton of the run; the run's thread only (the social SDK answers
// on it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/sdkbundle/BundleSingleton.h"
#include "game/sdkbundle/SDKBundle.h"

namespace game {

class FBMgr : public bundles::Singleton<FBMgr> {
public:
  bool isInit = false;
  std::vector<std::string> storedEvent;
  std::vector<std::pair<std::string, EventProperties>> storedComplexEvent;

  void Init();
  void InitCallback();
  void OnGameVisibility(bool isGameShown);
  void Log_FB_Event(std::string_view name, const std::optional<EventProperties>& properties);
  void TrackEvent(std::string_view name, const std::optional<EventProperties>& properties);
  void TrackStoredEvent();
};

} // namespace game
