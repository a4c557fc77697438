/*
 * Turns a window placement into a small key=value text and back, driven by one table, kFields,
 * that holds the keys, their target members and their ranges. Parse and Format both walk that
 * table, so a key added there is read, checked and written without further code, and also becomes
 * mandatory in files already on disk. Read loads the file and hands its text to Parse; Write puts
 * Format's text under a temporary name and renames it. Failures come back as an empty optional or
 * false, with the reason in *error when the caller passed one.
 */
#include "engine/platform/WindowSettings.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/SideFile.h"
#include "engine/core/TextLines.h"

namespace engine {

namespace {

// One row of the key table. Exactly one of number and flag is non-null, and Parse and Format
// choose the member by testing number. low and high are inclusive.
struct Field {
  const char* key;
  int WindowPlacement::*number; // or null for a flag
  bool WindowPlacement::*flag;
  int low;
  int high;
};

constexpr int kFarAway = 32768;
const Field kFields[] = {
    {"x", &WindowPlacement::x, nullptr, -kFarAway, kFarAway},
    {"y", &WindowPlacement::y, nullptr, -kFarAway, kFarAway},
    {"width", &WindowPlacement::width, nullptr, 64, 8192},
    {"height", &WindowPlacement::height, nullptr, 64, 8192},
    {"maximized", nullptr, &WindowPlacement::maximized, 0, 1},
    {"fullscreen", nullptr, &WindowPlacement::fullscreen, 0, 1},
};

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) {
    *error = why;
  }
  return false;
}

} // namespace

std::string WindowSettings::PathBeside(const std::string& storePath) {
  return (std::filesystem::path(storePath).parent_path() / "window.ini").string();
}

std::optional<WindowPlacement> WindowSettings::Parse(const std::string& text, std::string* error) {
  WindowPlacement placement;
  // Marks rows of kFields by index, so the check after the loop can name the first missing key in
  // table order. A key given twice is no error: the later line overwrites the earlier value.
  bool seen[std::size(kFields)] = {};
  TextLines lines(text);
  while (lines.Next()) {
    const std::string where = "line " + std::to_string(lines.LineNumber()) + ": ";
    const std::span<const std::string_view> words = lines.Words();
    // A line must be a single word, so "x = 5" leaves equals at npos and is refused like a line
    // without '='.
    const size_t equals = words.size() == 1 ? words[0].find('=') : std::string_view::npos;
    if (equals == std::string_view::npos) {
      std::string found;
      for (const std::string_view word : words) {
        found += (found.empty() ? "" : " ") + std::string(word);
      }
      Fail(error, where + "expected key=value, found '" + Log::Excerpt(found) + "'");
      return std::nullopt;
    }
    const std::string key(words[0].substr(0, equals));
    const std::string value(words[0].substr(equals + 1));
    size_t index = 0;
    while (index < std::size(kFields) && key != kFields[index].key) {
      ++index;
    }
    if (index == std::size(kFields)) {
      Fail(error, where + "unknown key '" + Log::Excerpt(key) + "'");
      return std::nullopt;
    }
    const Field& field = kFields[index];
    int parsed = 0;
    // The number must fill the whole value: "12px" stops at the 'p' and is refused, as are an
    // empty value, "+5" and a number too large for int.
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (status != std::errc() || end != value.data() + value.size() || parsed < field.low || parsed > field.high) {
      Fail(error, where + key + " must be a whole number from " + std::to_string(field.low) + " to " +
                      std::to_string(field.high) + ", found '" + Log::Excerpt(value) + "'");
      return std::nullopt;
    }
    if (field.number != nullptr) {
      placement.*field.number = parsed;
    } else {
      placement.*field.flag = parsed != 0;
    }
    seen[index] = true;
  }
  for (size_t i = 0; i < std::size(kFields); ++i) {
    if (!seen[i]) {
      Fail(error, std::string("the key '") + kFields[i].key + "' is missing");
      return std::nullopt;
    }
  }
  return placement;
}

std::optional<WindowPlacement> WindowSettings::Read(const std::string& path, std::string* error) {
  const SideFile::Result read = SideFile::Read(path, kMaxBytes);
  if (!read.Ok()) {
    Fail(error, path + " " + read.reason);
    return std::nullopt;
  }
  std::string why;
  std::optional<WindowPlacement> placement = Parse(read.text, &why);
  if (!placement) {
    Fail(error, path + ": " + why);
  }
  return placement;
}

std::string WindowSettings::Format(const WindowPlacement& placement) {
  std::string text = "# The window of the last run (written by the game at quit)\n";
  for (const Field& field : kFields) {
    const int value = field.number != nullptr ? placement.*field.number : (placement.*field.flag ? 1 : 0);
    text += std::string(field.key) + "=" + std::to_string(value) + "\n";
  }
  return text;
}

bool WindowSettings::Write(const std::string& path, const WindowPlacement& placement, std::string* error) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Format(placement);
    // The flush brings a write error out here, while the old file is still untouched; the inner
    // scope then closes the stream before the rename.
    if (!file.flush()) {
      return Fail(error, "cannot write " + temporary);
    }
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) {
    // The message is taken first because remove reuses failed and overwrites it.
    const std::string why = failed.message();
    std::filesystem::remove(temporary, failed);
    return Fail(error, "cannot replace " + path + " (" + why + ")");
  }
  return true;
}

} // namespace engine
