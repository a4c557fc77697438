/*
 * Shows the settings held by SettingsMgr and LanguageMgr and writes taps back to them. The window
 * keeps no copy of any value: a handler changes the manager, then Refresh reads everything again
 * and recolours the controls. InitCtrl finds the controls and builds the language list once;
 * InitMsg and ClearMsg attach and drop the clicks around it, so the list must exist before InitMsg
 * runs.
 */
#include "game/ui/SettingWindow.h"

#include <string>

#include "engine/core/Color.h"
#include "engine/ui/Text.h"
#include "game/data/LanguageMgr.h"
#include "game/frame/Util.h"
#include "game/meta/SettingsMgr.h"
#include "game/ui/ControlFinder.h"
#include "game/ui/ListItemCopy.h"

namespace game {

namespace {

// The order must match the Switch enum, and the count must match m_switches: index 1 is the Sound
// path, the Sound control and Switch::Sound alike. A reordering in one place alone would make a
// button change another setting.
constexpr const char* kSwitchPaths[] = {"Root/BG/Music/btnSwitch", "Root/BG/Sound/btnSwitch",
                                        "Root/BG/Vibration/btnSwitch"};
constexpr engine::Color kOnColor = engine::Color::FromRgb(0x2E7D36);
constexpr engine::Color kOffColor = engine::Color::FromRgb(0x8A8F96);
constexpr engine::Color kLanguageColor = engine::Color::FromRgb(0xEADCB8);
constexpr engine::Color kCurrentLanguageColor = engine::Color::FromRgb(0xC9A86A);
constexpr int kLanguageColumns = 3;
constexpr float kLanguageGap = 10.0f;

} // namespace

bool SettingWindow::IsOn(Switch which) {
  const SettingsMgr& settings = SettingsMgr::Instance();
  switch (which) {
  case Switch::Music: return settings.OpenMusic();
  case Switch::Sound: return settings.OpenSound();
  case Switch::Vibration: return settings.OpenVirate();
  }
  // Reached only by a value outside the enum, which reads as off.
  return false;
}

void SettingWindow::InitCtrl() {
  for (std::size_t i = 0; i < m_switches.size(); ++i) {
    SwitchControl& control = m_switches[i];
    control.button = FindControl<engine::Button>(kSwitchPaths[i], "Button");
    control.background = FindControl<engine::Image>(kSwitchPaths[i], "Image");
    control.imgOn = FindChild(std::string(kSwitchPaths[i]) + "/imgOn");
  }
  btnClose = FindControl<engine::Button>("Root/BG/btnClose", "Button");
  langPrefab = FindChild("Root/BG/Languages/langPrefab");
  languageParent = FindChild("Root/BG/Languages");
  // Hidden but kept, because MakeListItem takes the position and size of the entries from it.
  if (engine::GameObject* prototype = langPrefab.Get()) {
    prototype->SetActive(false);
  }
  BuildLanguageList();
}

void SettingWindow::BuildLanguageList() {
  engine::GameObject* prototype = langPrefab.Get();
  engine::GameObject* parent = languageParent.Get();
  if (prototype == nullptr || parent == nullptr) {
    return;
  }
  int index = 0;
  for (const auto& [language, name] : LanguageMgr::Instance().LanguageDic()) {
    // The index grows by one per language and fills rows of three: index 4 lands in the second
    // column of the second row.
    engine::GameObject* copy =
        MakeListItem("SettingLanguage", parent->transform(), *prototype, index++, kLanguageColumns, kLanguageGap);
    // A part that fails to load ends the list here; entries already made stay usable.
    if (copy == nullptr) {
      break;
    }
    copy->SetName("Lang_" + std::to_string(language));
    if (engine::Transform* label = copy->transform().Find("Text")) {
      if (auto* text = label->gameObject().GetComponent<engine::Text>()) {
        text->SetText(name); // each language is named in its own words, whatever the game speaks
      }
    }
    // The click listener starts empty and is filled by InitMsg. A copy without a Button or Image
    // component is still listed, with a null reference in that place.
    m_languages.push_back({language, copy->GetComponent<engine::Button>(), copy->GetComponent<engine::Image>(), {}});
  }
}

void SettingWindow::OnPreOpen() { Refresh(); }

void SettingWindow::InitMsg() {
  for (std::size_t i = 0; i < m_switches.size(); ++i) {
    const auto which = static_cast<Switch>(i);
    m_switches[i].click = ListenClick(m_switches[i].button.Get(), [this, which] { OnSwitchClick(which); });
  }
  for (LanguageEntry& entry : m_languages) {
    // Copied out of the entry so that the lambda holds the code by value and does not depend on
    // where the vector keeps its entries.
    const std::int32_t language = entry.language;
    entry.click = ListenClick(entry.button.Get(), [this, language] { OnLanguageClick(language); });
  }
  m_closeClick = ListenClick(btnClose.Get(), [] { WindowMgr::Instance().CloseWindow<SettingWindow>(); });
  m_msgs.Subscribe({{SendType::LangChange, {this, &SettingWindow::OnLangChange}}});
}

void SettingWindow::ClearMsg() {
  for (SwitchControl& control : m_switches) {
    control.click.Reset();
  }
  for (LanguageEntry& entry : m_languages) {
    entry.click.Reset();
  }
  m_closeClick.Reset();
  m_msgs.Unsubscribe();
}

void SettingWindow::OnSwitchClick(Switch which) {
  SettingsMgr& settings = SettingsMgr::Instance();
  // The new state is worked out from the stored setting, not from what the button shows, so a
  // stale picture cannot turn a tap the wrong way.
  const bool on = !IsOn(which);
  switch (which) {
  case Switch::Music: settings.SetOpenMusic(on); break;
  case Switch::Sound: settings.SetOpenSound(on); break;
  case Switch::Vibration: settings.SetOpenVirate(on); break;
  }
  Refresh();
}

void SettingWindow::OnLanguageClick(std::int32_t language) {
  LanguageMgr::Instance().ChooseLanguage(language); // the list follows on LangChange
  // Repaints from CurLang even if no LangChange has arrived; if the choice has not taken effect
  // yet, the old language stays marked until the message comes.
  Refresh();
}

void SettingWindow::OnLangChange(const MsgArgs& /*_objs*/) { Refresh(); }

// Repaints every switch and language entry from the managers, so it can be called at any time and
// repeated without harm. Controls missing from the template are skipped one by one.
void SettingWindow::Refresh() {
  for (std::size_t i = 0; i < m_switches.size(); ++i) {
    const bool on = IsOn(static_cast<Switch>(i));
    Util::SetShown(m_switches[i].imgOn.Get(), on);
    if (engine::Image* background = m_switches[i].background.Get()) {
      background->SetColor(on ? kOnColor : kOffColor);
    }
  }
  const std::int32_t current = LanguageMgr::Instance().CurLang();
  // Each entry is coloured, not just the chosen one, so the mark is also taken off the language
  // that was current before.
  for (LanguageEntry& entry : m_languages) {
    if (engine::Image* background = entry.background.Get()) {
      background->SetColor(entry.language == current ? kCurrentLanguageColor : kLanguageColor);
    }
  }
}

} // namespace game
