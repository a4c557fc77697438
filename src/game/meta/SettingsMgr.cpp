/*
 * Passes three on/off switches straight through to the store, so a getter sees the latest write.
 */
#include "game/meta/SettingsMgr.h"

#include "game/frame/LocalSave.h"
#include "game/frame/SoundMgr.h"
#include "game/meta/MetaSave.h"

namespace game {

namespace {

void TellSoundMgr() {
  // Without a sound manager the new value is only stored.
  if (SoundMgr::HasInstance()) {
    SoundMgr::Instance().ApplySwitches();
  }
}

} // namespace

bool SettingsMgr::OpenMusic() const { return MetaSave::GetBool(MUSIC_KEY, true); }
void SettingsMgr::SetOpenMusic(bool value) {
  // Stored before the sound manager is told, so OpenMusic already gives the new value during
  // ApplySwitches.
  LocalSave::SetBool(MUSIC_KEY, value);
  TellSoundMgr();
}
bool SettingsMgr::OpenVirate() const { return MetaSave::GetBool(VIRATE_KEY, true); }
void SettingsMgr::SetOpenVirate(bool value) { LocalSave::SetBool(VIRATE_KEY, value); }
bool SettingsMgr::OpenSound() const { return MetaSave::GetBool(SOUND_KEY, true); }
void SettingsMgr::SetOpenSound(bool value) {
  LocalSave::SetBool(SOUND_KEY, value);
  TellSoundMgr();
}

} // namespace game
