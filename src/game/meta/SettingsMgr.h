// SettingsMgr: the music and vibration settings (a Singleton), each a stored boolean, on when absent:
//   "OpenMusic"    music on
//   "OpenVirate"   vibration on
//   "OpenSound"    sound effects on
// Reading gives the stored value, setting writes it; nothing is cached. Setting music or sound also tells
// the sound manager, when there is one, so the players follow at once. Init and Clear do nothing. The run's
// thread only.
#pragma once

#include <string>

#include "game/frame/Singleton.h"

namespace game {

class SettingsMgr : public Singleton<SettingsMgr> {
public:
  void Init() {}
  void Clear() {}

  [[nodiscard]] bool OpenMusic() const;
  void SetOpenMusic(bool value);
  [[nodiscard]] bool OpenVirate() const;
  void SetOpenVirate(bool value);
  [[nodiscard]] bool OpenSound() const;
  void SetOpenSound(bool value);

  const std::string MUSIC_KEY;
  const std::string VIRATE_KEY;
  const std::string SOUND_KEY;

private:
  friend class Singleton<SettingsMgr>;
  SettingsMgr() : MUSIC_KEY("OpenMusic"), VIRATE_KEY("OpenVirate"), SOUND_KEY("OpenSound") {}
};

} // namespace game
