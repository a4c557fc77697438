// AdManager: the game's one entry to advertising (a component singleton on its own scene object).
//
// First stage: only what the mine economy calls, in the state the policy has before the ad network is
// there: no interstitial is ever ready and adverts are not removed, so ShowInterstitialAD() shows nothing and
// logs "【Skip Inter! IsRemoveAD_False:InterTime_False". The cooldown, rewarded adverts, counters and the
// adapter come with the SDK bundle. The run's thread only.
#pragma once

#include "game/frame/SingletonComponent.h"

namespace game {

class AdManager : public SingletonComponent<AdManager> {
public:
  // Shows an interstitial if the policy allows; otherwise logs why it was skipped.
  void ShowInterstitialAD();

private:
  bool m_isRemoveAD = false;     // interstitials switched off
  bool isReadyInterTime = false; // the cooldown has run out
};

} // namespace game
