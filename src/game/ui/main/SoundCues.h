// SoundCues: the mine's events the HUD answers with a sound while it is open — an area or a floor
// unlocked ("unlock"), a floor's earning ("earn"; PlaySound's cool-down keeps a crowd of workers to one
// at a time), ore produced for the porters ("pickup") and ore sold at the end of its way ("sell").
// Listen / Stop put its bus listeners up and down (MainWindow's InitMsg / ClearMsg). The run's thread only.
#pragma once

#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"

namespace game {

class SoundCues {
public:
  void Listen();
  void Stop() { m_msgs.Unsubscribe(); }

private:
  void OnUnlock(const MsgArgs& _objs);
  void OnEarn(const MsgArgs& _objs);
  void OnPickup(const MsgArgs& _objs);
  void OnSell(const MsgArgs& _objs);

  MsgSubscriptions m_msgs;
};

} // namespace game
