// The window host's desktop conventions that need no window: which keys do what, and the remembered
// window place read back from its file, with every kind of bad content refused whole.
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/DesktopKeys.h"
#include "engine/platform/WindowSettings.h"
#include "support/BadSideFiles.h"
#include "support/GameProcess.h"

namespace engine {
namespace {

// These tests check the desktop rules that can be decided from plain values, with no window
// created. The first runs a table of key presses through DesktopKeyAction, where lock keys are
// ignored, but an extra Shift or Ctrl turns the shortcut off. The others cover WindowSettings: a
// placement is written and read back, text is parsed or refused with a reason, and file errors
// carry the path. The file tests work in a temporary folder of their own, so no case sees
// another's window.ini.
TEST(DesktopKeysTest, FullScreenAndBackKeysAndNothingElse) {
  struct Case {
    int key;
    unsigned modifiers;
    bool repeat;
    DesktopAction expected;
  };
  const Case cases[] = {
      {SDLK_F11, KMOD_NONE, false, DesktopAction::ToggleFullscreen},
      {SDLK_RETURN, KMOD_LALT, false, DesktopAction::ToggleFullscreen},
      {SDLK_RETURN, KMOD_RALT, false, DesktopAction::ToggleFullscreen},
      {SDLK_KP_ENTER, KMOD_LALT | KMOD_NUM, false, DesktopAction::ToggleFullscreen}, // Num Lock does not count
      {SDLK_ESCAPE, KMOD_NONE, false, DesktopAction::Back},
      {SDLK_ESCAPE, KMOD_CAPS, false, DesktopAction::Back},
      {SDLK_ESCAPE, KMOD_NONE, true, DesktopAction::None}, // a held key closes one dialog, not all
      {SDLK_F11, KMOD_NONE, true, DesktopAction::None},
      {SDLK_RETURN, KMOD_NONE, false, DesktopAction::None},
      {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, false, DesktopAction::None},
      {SDLK_ESCAPE, KMOD_LSHIFT, false, DesktopAction::None},
      {SDLK_F4, KMOD_LALT, false, DesktopAction::None}, // the desktop's own close
      {SDLK_SPACE, KMOD_NONE, false, DesktopAction::None},
  };
  for (const Case& c : cases) {
    // The table has no row names, so the key and modifiers are printed to tell which row failed.
    EXPECT_EQ(DesktopKeyAction(c.key, c.modifiers, c.repeat), c.expected)
        << SDL_GetKeyName(c.key) << " mod " << c.modifiers << (c.repeat ? " repeat" : "");
  }
}

TEST(WindowSettingsTest, WrittenPlacementReadsBackBesideTheStore) {
  testsupport::TempDir dir;
  const std::string path = WindowSettings::PathBeside(dir.Path("prefs.db"));
  EXPECT_EQ(path, dir.Path("window.ini"));
  // A negative x is a legal position and must survive the file, as on a screen left of the main
  // one.
  const WindowPlacement placement{-300, 40, 720, 1280, true, false};
  ASSERT_TRUE(WindowSettings::Write(path, placement));
  EXPECT_EQ(WindowSettings::Read(path), placement);
  // 64 and 8192 are the limits quoted in the width error of the next test, so this also shows that
  // the limits themselves are accepted.
  const WindowPlacement moved{10, 20, 64, 8192, false, true};
  ASSERT_TRUE(WindowSettings::Write(path, moved)); // replaces the earlier file
  EXPECT_EQ(WindowSettings::Read(path), moved);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(WindowSettingsTest, BadContentIsRefusedWholeWithTheReason) {
  // A complete, valid text, so in the rows that add a line to it that line is the only fault.
  const std::string good = WindowSettings::Format({});
  struct Case {
    std::string text;
    const char* reason;
  };
  // Rows such as "x=12px" lack the other keys too, yet expect the complaint about the value: a bad
  // value is reported ahead of missing keys. The row with a zero byte passes its length, 5,
  // because a plain literal would end at "x=1" and test a missing key instead.
  const Case cases[] = {
      {"", "'x' is missing"},
      {"x=1\ny=2\nwidth=540\nheight=960\nmaximized=0\n", "'fullscreen' is missing"},
      {good + "depth=3\n", "unknown key 'depth'"},
      {"x 5\n" + good, "line 1: expected key=value"},
      {"x=12px\n", "x must be a whole number"},
      {"x=\n", "x must be a whole number"},
      {"width=63\n", "width must be a whole number from 64 to 8192, found '63'"},
      {"height=99999999999\n", "height must be a whole number"},
      {"fullscreen=2\n", "fullscreen must be a whole number from 0 to 1"},
      {"y=-40000\n", "y must be a whole number from -32768"},
      {std::string("x=1\0\n", 5), "x must be a whole number"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WindowSettings::Parse(c.text, &error).has_value()) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "error: " << error << "\ntext: " << c.text;
  }
  // Comments, blank lines and Windows line ends are fine.
  std::string crlf = "# note\n\n";
  for (char ch : good) {
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  }
  // An empty optional never equals a value, so this fails on a refusal as well as on a wrong
  // field.
  EXPECT_EQ(WindowSettings::Parse(crlf), WindowPlacement{});
}

TEST(WindowSettingsTest, AMissingOrUnreadableFileNamesItsPath) {
  testsupport::TempDir dir;
  std::string error;
  EXPECT_FALSE(WindowSettings::Read(dir.Path("window.ini"), &error).has_value());
  EXPECT_NE(error.find(dir.Path("window.ini")), std::string::npos) << error;
  // The unnamed stream closes at the end of this statement, so the text is on disk before Read
  // opens the file.
  std::ofstream(dir.Path("window.ini")) << "width=wide\n";
  EXPECT_FALSE(WindowSettings::Read(dir.Path("window.ini"), &error).has_value());
  EXPECT_NE(error.find(dir.Path("window.ini") + ": line 1: width"), std::string::npos) << error;
  // Write does not create missing parent folders; it fails and names the path.
  EXPECT_FALSE(WindowSettings::Write(dir.Path("no/such/folder/window.ini"), {}, &error));
  EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

// A folder, a pipe or a huge file where window.ini belongs is refused unread, saying what it is.
TEST(WindowSettingsTest, WhatIsNoSmallRegularFileIsRefusedUnread) {
  for (const testsupport::BadSideFile& bad : testsupport::BadSideFiles(WindowSettings::kMaxBytes)) {
    SCOPED_TRACE(bad.name);
    testsupport::TempDir dir;
    bad.makeAt(dir.Path("window.ini"));
    std::string error;
    EXPECT_FALSE(WindowSettings::Read(dir.Path("window.ini"), &error).has_value());
    EXPECT_EQ(error, dir.Path("window.ini") + " " + bad.reason);
  }
}

} // namespace
} // namespace engine
