/*
 * Makes scratch folders on disk, moves whole files between disk and strings as raw bytes, and
 * turns preference entries into text lines that tests can compare. Paths taken from a TempFolder
 * are usable only while it lives, because its destructor deletes the whole tree.
 */
#include "PrefTestFiles.h"

#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace prefs_test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "millstone-prefs-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable buffer, and pattern holds the real
  // folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed for " + pattern);
  }
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the test program.
  std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so tests could not compare the list without this
  // sort.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Describe(const std::vector<engine::PrefEntry>& entries) {
  std::vector<std::string> lines;
  for (const engine::PrefEntry& entry : entries) {
    std::string line = entry.key + " " + std::string(engine::PrefKindName(engine::KindOf(entry.value))) + " ";
    if (const auto* number = std::get_if<std::int32_t>(&entry.value)) {
      line += std::to_string(*number);
    } else if (const auto* real = std::get_if<float>(&entry.value)) {
      char bits[16];
      // Eight hex digits, the 0x and the terminator take 11 of the 16 chars. 2.5f gives
      // 0x40200000.
      std::snprintf(bits, sizeof bits, "0x%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(*real)));
      line += bits;
    } else {
      line += std::get<std::string>(entry.value);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

} // namespace prefs_test
