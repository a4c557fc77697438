// Helpers for the preference store tests: a temporary folder that is removed afterwards, whole-file reads
// and writes, and a readable description of entries that shows floats by their bits (so -0 and NaN
// payloads count).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefValue.h"

namespace prefs_test {

// A fresh folder under the system temp folder, removed with everything in it when this dies.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }
  [[nodiscard]] std::string File(std::string_view relative) const { return (m_path / relative).string(); }
  // Names of the files directly inside the folder, sorted.
  [[nodiscard]] std::vector<std::string> Names() const;

private:
  std::filesystem::path m_path;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// One line per entry, "key kind value", with floats as their bit pattern; compare these with EXPECT_EQ.
std::vector<std::string> Describe(const std::vector<engine::PrefEntry>& entries);

} // namespace prefs_test
