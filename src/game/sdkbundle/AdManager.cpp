#include "game/sdkbundle/AdManager.h"

#include <string>

#include "engine/core/Log.h"

namespace game {

namespace {

const char* BoolText(bool value) { return value ? "True" : "False"; }

} // namespace

void AdManager::ShowInterstitialAD() {
  if (m_isRemoveAD || !isReadyInterTime) {
    engine::Log::Info(std::string("【Skip Inter! IsRemoveAD_") + BoolText(m_isRemoveAD) + ":InterTime_" +
                      BoolText(isReadyInterTime));
    return;
  }
  // No adapter yet: an interstitial is never ready, so the policy stays as it is.
}

} // namespace game
