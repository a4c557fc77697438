/*
 * Writes the settings of a run into a one-line header and, before a replay, checks that line and
 * puts them back. PrepareRecording sets the clock options first and builds the line from them, so
 * run and header agree. ApplyRecordingHeader looks the values up by the same keys. Both hash
 * options.dataDir, which must therefore be set before either call.
 */
#include "app/Recording.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace millstone {

namespace {

// PrepareRecording drops the first two characters from its result, while the reader matches the
// whole prefix, so the comment mark must be back in the file.
constexpr std::string_view kHeader = "# millstone-recording ";

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// to_chars gives the shortest digits that read back to the same float, so a frame time written as
// 0.016666668 is restored exactly.
template <class T> std::string Text(T value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

// The whole text must be a number: an empty field or 12x fails.
template <class T> bool Read(const std::string& text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string DataFolderHash(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file()) {
      files.push_back(std::filesystem::relative(entry.path(), folder));
    }
  }
  // Directory order is unspecified; without sorting, equal folders could hash differently.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = 1469598103934665603ull;
  auto add = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      // Through unsigned char, bytes above 127 hash the same whether plain char is signed or not.
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
  };
  for (const auto& file : files) {
    add(file.generic_string());
    // The zero byte keeps a file a holding bc apart from a file ab holding c.
    add(std::string_view("\0", 1));
    std::ifstream in(std::filesystem::path(folder) / file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    add(bytes.str());
  }
  return Hex(hash);
}

std::string PrepareRecording(engine::HostOptions& options, const std::string& version) {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  options.fixedFrames = true;
  options.clockStart = now.time_since_epoch().count();
  options.clockOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  return std::string(kHeader.substr(2)) + "version=" + version + " data=" + DataFolderHash(options.dataDir) +
         " seed=" + std::to_string(options.seed) + " fixed-dt=" + Text(options.fixedDeltaTime) +
         " clock=" + std::to_string(*options.clockStart) + " offset=" + std::to_string(*options.clockOffsetMinutes);
}

std::optional<std::string> ApplyRecordingHeader(engine::HostOptions& options, const std::string& version) {
  std::ifstream file(options.scriptPath);
  std::string line;
  // Stops at the first header line, wherever it stands; a file that cannot be opened leaves line
  // empty and counts as hand-written.
  while (std::getline(file, line) && line.rfind(kHeader, 0) != 0) {
  }
  if (line.rfind(kHeader, 0) != 0) {
    return std::nullopt; // a hand-written script
  }
  std::map<std::string, std::string> fields;
  std::istringstream words(line.substr(kHeader.size()));
  for (std::string word; words >> word;) {
    const size_t equals = word.find('=');
    if (equals != std::string::npos) {
      fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
  }
  const std::string where = options.scriptPath + ": ";
  if (fields["version"] != version) {
    return where + "recorded by millstone " + fields["version"] + ", this is " + version +
           "; a recording replays only on the build that made it";
  }
  const std::string data = DataFolderHash(options.dataDir);
  if (fields["data"] != data) {
    return where + "recorded with other game data (" + fields["data"] + ", this data folder is " + data +
           "); a recording replays only on the data it was made with";
  }
  std::uint32_t seed = 0;
  float frame = 0;
  std::int64_t clock = 0;
  int offset = 0;
  // A missing key yields empty text, which Read refuses; !(frame > 0) also catches NaN, which
  // from_chars accepts.
  if (!Read(fields["seed"], seed) || !Read(fields["fixed-dt"], frame) || !(frame > 0) ||
      !Read(fields["clock"], clock) || !Read(fields["offset"], offset)) {
    return where + "the recording's header is damaged (seed, fixed-dt, clock and offset are needed)";
  }
  // Options change only from here on, so a refused recording leaves them untouched.
  options.seed = seed;
  options.fixedDeltaTime = frame;
  options.fixedFrames = true;
  options.clockStart = clock;
  options.clockOffsetMinutes = offset;
  return std::nullopt;
}

} // namespace millstone
