/*
 * Passes both switches straight through to the store, so a change shows at the next read and no
 * load step is needed.
 */
#include "game/meta/SettingsMgr.h"

#include "game/frame/LocalSave.h"
#include "game/meta/MetaSave.h"

namespace game {

bool SettingsMgr::OpenMusic() const { return MetaSave::GetBool(MUSIC_KEY, true); }
void SettingsMgr::SetOpenMusic(bool value) { LocalSave::SetBool(MUSIC_KEY, value); }
bool SettingsMgr::OpenVirate() const { return MetaSave::GetBool(VIRATE_KEY, true); }
void SettingsMgr::SetOpenVirate(bool value) { LocalSave::SetBool(VIRATE_KEY, value); }

} // namespace game
