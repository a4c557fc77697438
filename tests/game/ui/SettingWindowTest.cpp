// The settings window from the game's own templates: each switch turns its stored key over and shows it, the
// music and sound switches reach the sound manager's players at once, a language chosen in the list
// relabels the open windows, and the window opens from the HUD's gear and the paused window and closes by
// its button and by the player's back (Escape).
#include <string>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/data/LanguageMgr.h"
#include "game/frame/SoundMgr.h"
#include "game/ui/PauseWindow.h"
#include "game/ui/SettingWindow.h"
#include "game/ui/main/MainWindow.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

class SettingWindowTest : public UiGameWorld {
protected:
  // Neither a window nor the sound manager is made here, so a test can store switches first and
  // see them picked up at the start.
  SettingWindowTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
  }
  void Open(std::string_view window) {
    WindowMgr::Instance().OpenWindow(window);
    RunFor(0.5f); // past the opening animation
  }
  static bool IsOpen(std::string_view window) { return WindowMgr::Instance().IsOpen(window); }
  static bool Shown(BaseWindow& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    return child != nullptr && child->gameObject().ActiveInHierarchy();
  }
  static std::string TextAt(BaseWindow& window, std::string_view path) {
    engine::Transform* child = window.transform().Find(path);
    auto* text = child != nullptr ? child->gameObject().GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : "<no text>";
  }
  // The sound manager as Launch adds it, started.
  SoundMgr& MakeSoundMgr() {
    engine::GameObject& main = m_scene.CreateGameObject("Main");
    SoundMgr& sound = main.AddComponent<SoundMgr>();
    // This frame lets the component start before a caller reads a volume. The test with stored
    // switches depends on it, since it reads the volumes right after this returns.
    Frame();
    return sound;
  }
  // A missing player gives -1, which matches neither the 0 nor the 1 the tests expect, so a wrong
  // child name fails instead of passing for silence.
  static float VolumeOf(SoundMgr& sound, std::string_view child) {
    engine::Transform* player = sound.transform().Find(child);
    return player != nullptr ? player->gameObject().GetComponent<engine::AudioSource>()->Volume() : -1.0f;
  }
};

// Taps each switch twice, from on to off and back, and compares the stored key, the picture and,
// where there is one, the player's volume after each tap.
TEST_F(SettingWindowTest, EachSwitchTurnsItsStoredKeyOverAndThePlayersFollow) {
  struct Case {
    const char* row;
    const char* key;
    const char* player; // the sound manager's player the switch silences, if any
  };
  SoundMgr& sound = MakeSoundMgr();
  Open("SettingWindow");
  SettingWindow& window = SettingWindow::Instance();
  // Starts with nothing stored for the three keys, so the first tap has to turn a default over and
  // not a saved value. Vibration has no player, hence its null.
  for (const Case c : {Case{"Music", "OpenMusic", "musicBg"}, Case{"Sound", "OpenSound", "soundGo"},
                       Case{"Vibration", "OpenVirate", nullptr}}) {
    SCOPED_TRACE(c.row);
    const std::string button = std::string("Root/BG/") + c.row + "/btnSwitch";
    EXPECT_TRUE(Shown(window, button + "/imgOn")) << "on with nothing stored";
    ASSERT_TRUE(Tap("SettingWindow", button));
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(m_prefs->GetInt(c.key, -1), 0);
    EXPECT_FALSE(Shown(window, button + "/imgOn"));
    if (c.player != nullptr) {
      EXPECT_EQ(VolumeOf(sound, c.player), 0.0f);
    }
    ASSERT_TRUE(Tap("SettingWindow", button));
    EXPECT_EQ(m_prefs->GetInt(c.key, -1), 1);
    EXPECT_TRUE(Shown(window, button + "/imgOn"));
    if (c.player != nullptr) {
      EXPECT_EQ(VolumeOf(sound, c.player), 1.0f);
    }
  }
}

// The keys are written before the sound manager is made, so the silence must come from reading
// them at its start and not from a tap.
TEST_F(SettingWindowTest, StoredSwitchesAreShownAndSilenceTheSoundManagerFromTheStart) {
  m_prefs->SetInt("OpenMusic", 0);
  m_prefs->SetInt("OpenSound", 0);
  SoundMgr& sound = MakeSoundMgr();
  EXPECT_EQ(VolumeOf(sound, "musicBg"), 0.0f);
  EXPECT_EQ(VolumeOf(sound, "soundGo"), 0.0f);
  Open("SettingWindow");
  EXPECT_FALSE(Shown(SettingWindow::Instance(), "Root/BG/Music/btnSwitch/imgOn"));
  EXPECT_FALSE(Shown(SettingWindow::Instance(), "Root/BG/Sound/btnSwitch/imgOn"));
  // Nothing was stored for vibration, so it keeps its default of on beside the two that are off.
  EXPECT_TRUE(Shown(SettingWindow::Instance(), "Root/BG/Vibration/btnSwitch/imgOn"));
}

// The HUD is opened first and stays open under the settings, so the change has to reach a window
// other than the one that was tapped.
TEST_F(SettingWindowTest, ALanguageFromTheListRelabelsEveryOpenWindowAtOnce) {
  Open("MainWindow");
  Open("SettingWindow");
  SettingWindow& window = SettingWindow::Instance();
  EXPECT_EQ(TextAt(window, "Root/BG/Languages/Lang_15/Text"), "Deutsch");
  EXPECT_EQ(TextAt(window, "Root/BG/Languages/Lang_23/Text"), "한국어");
  // The number in the button's name is the language id: Lang_15 must make 15 both the current and
  // the stored language.
  ASSERT_TRUE(Tap("SettingWindow", "Root/BG/Languages/Lang_15"));
  EXPECT_EQ(LanguageMgr::Instance().CurLang(), 15);
  EXPECT_EQ(m_prefs->GetInt("CurLanguage", -1), 15);
  EXPECT_EQ(TextAt(window, "Root/BG/Title"), "Einstellungen");
  EXPECT_EQ(TextAt(window, "Root/BG/Music/Label"), "Musik");
  EXPECT_EQ(TextAt(MainWindow::Instance(), "Root/btnMap/Label"), "Karte");
  EXPECT_EQ(TextAt(window, "Root/BG/Languages/Lang_10/Text"), "English") << "names stay in their own language";
}

// Goes in by both entrances and out by both exits: from the HUD and closed with the button, then
// from the paused window and closed with back.
TEST_F(SettingWindowTest, OpensFromTheGearAndThePausedWindowAndClosesByButtonAndBack) {
  Open("MainWindow");
  ASSERT_TRUE(Tap("MainWindow", "Root/btnSetting"));
  RunFor(0.5f);
  EXPECT_TRUE(IsOpen("SettingWindow"));
  ASSERT_TRUE(Tap("SettingWindow", "Root/BG/btnClose"));
  // Lets the closing finish before the window is looked for, and before the second round opens it
  // again.
  RunFor(0.5f);
  EXPECT_FALSE(IsOpen("SettingWindow"));

  Open("PauseWindow");
  ASSERT_TRUE(Tap("PauseWindow", "Root/BG/btnSetting"));
  RunFor(0.5f);
  EXPECT_TRUE(IsOpen("SettingWindow"));
  // The settings were opened last, so they are the top window and must go first, leaving the
  // paused window beneath them open.
  EXPECT_TRUE(WindowMgr::Instance().CloseTopWindow()); // Escape
  RunFor(0.5f);
  EXPECT_FALSE(IsOpen("SettingWindow"));
  EXPECT_TRUE(IsOpen("PauseWindow")) << "back closes only the newest dialog";
}

} // namespace
} // namespace game
