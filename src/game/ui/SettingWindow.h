// SettingWindow: the player's settings, opened by the HUD's gear (Root/btnSetting) and by the paused window.
//
// Controls, by child path from the window root:
//   Root/BG/{Music,Sound,Vibration}/btnSwitch[/imgOn]   the switches: a tap turns the setting over, stores it
//                                                       (SettingsMgr: "OpenMusic", "OpenSound", "OpenVirate")
//                                                       and the sound manager follows at once; imgOn shows
//                                                       while the setting is on
//   Root/BG/Languages/langPrefab                        the hidden prototype of the language list: one entry
//                                                       per language of LanguageMgr, named "Lang_<code>" and
//                                                       labelled with the language's own name; a tap makes it
//                                                       the game's language, and every label follows at once
//                                                       (LangChange; in the browser a Chinese, Japanese or
//                                                       Korean font comes first, and the list shows the
//                                                       language chosen once it has)
//   Root/BG/btnClose                                    closes the window (as do a tap beside it and Escape)
// The run's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScopedListener.h"
#include "game/frame/MsgArgs.h"
#include "game/frame/MsgSubscriptions.h"
#include "game/ui/BaseWindow.h"

namespace game {

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
public:
  static constexpr std::string_view kTypeName = "SettingWindow";

  enum class Switch { Music, Sound, Vibration };

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void OnSwitchClick(Switch which);
  void OnLanguageClick(std::int32_t language);
  [[nodiscard]] static bool IsOn(Switch which);

private:
  struct SwitchControl {
    engine::WeakRef<engine::Button> button;
    engine::WeakRef<engine::GameObject> imgOn;
    engine::WeakRef<engine::Image> background;
    engine::ScopedListener click;
  };
  struct LanguageEntry {
    std::int32_t language = 0;
    engine::WeakRef<engine::Button> button;
    engine::WeakRef<engine::Image> background;
    engine::ScopedListener click;
  };

  void BuildLanguageList();
  void Refresh();
  void OnLangChange(const MsgArgs& _objs);

  std::array<SwitchControl, 3> m_switches;
  std::vector<LanguageEntry> m_languages;
  engine::WeakRef<engine::Button> btnClose;
  engine::WeakRef<engine::GameObject> langPrefab;
  engine::WeakRef<engine::GameObject> languageParent;
  engine::ScopedListener m_closeClick;
  MsgSubscriptions m_msgs; // declared last, so it goes first
};

} // namespace game
