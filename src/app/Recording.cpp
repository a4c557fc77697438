/*
 * Ties a recorded session to its build and data and carries the values a replay starts from. For
 * recording, the options are switched to fixed frames and the current clock, then written out as
 * key=value words. For replay, the script is searched for that line, version and data hash are
 * compared, the numbers are parsed and range-checked, and the options are overwritten last. Both
 * directions hash options.dataDir, so the caller must have resolved it before.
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
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SideFile.h"
#include "engine/platform/InputScript.h"

namespace millstone {

namespace {

// PrepareRecording leaves out the first two characters, while ApplyRecordingHeader searches for
// the whole text; after a change here, older recordings would be taken for hand-written scripts.
constexpr std::string_view kHeader = "# millstone-recording ";

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Without a precision, to_chars gives the shortest text that reads back to the same value in any
// locale, so the frame time survives the header exactly: 1/60 as a float becomes 0.016666668.
template <class T> std::string Text(T value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

// The whole text must be the number: an empty field, 12x or a value too large for T is refused.
// After 12x the value already holds 12, so use it only on true.
template <class T> bool Read(const std::string& text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The dates the game can store and read back (its sign-in dates are text of the years 1 to 9999) and the
// time-zone offsets of real places, with room to spare.
constexpr std::int64_t kFirstSecond =
    std::chrono::sys_seconds(std::chrono::sys_days(std::chrono::year(1) / 1 / 1)).time_since_epoch().count();
constexpr std::int64_t kLastSecond =
    std::chrono::sys_seconds(std::chrono::sys_days(std::chrono::year(10000) / 1 / 1)).time_since_epoch().count() - 1;
constexpr int kMaxOffsetMinutes = 24 * 60;

bool KeepableClock(std::int64_t clock, int offsetMinutes) {
  if (offsetMinutes < -kMaxOffsetMinutes || offsetMinutes > kMaxOffsetMinutes || clock < kFirstSecond ||
      clock > kLastSecond) {
    return false;
  }
  // The offset was bounded above, so this sum cannot overflow. At the last second of 9999 an
  // offset of 60 adds 3600 seconds and lands in year 10000, which is refused; an offset of -60
  // passes.
  const std::int64_t local = clock + std::int64_t{offsetMinutes} * 60;
  return local >= kFirstSecond && local <= kLastSecond;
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
  // Directory iteration has no set order; unsorted, the same files could hash differently on
  // another machine.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = 1469598103934665603ull;
  auto add = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
  };
  for (const auto& file : files) {
    add(file.generic_string());
    // The zero byte ends the name: without it a file ab holding c and a file a holding bc would
    // feed the same bytes. The explicit length keeps the literal from reading as empty.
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
  const engine::SideFile::Result read = engine::SideFile::Read(options.scriptPath, engine::kMaxInputScriptBytes);
  if (!read.Ok()) {
    return "Cannot read the input script " + options.scriptPath + ": it " + read.reason;
  }
  const std::string_view text = read.text;
  const size_t at = text.starts_with(kHeader) ? 0 : text.find("\n" + std::string(kHeader));
  if (at == std::string_view::npos) {
    return std::nullopt; // a hand-written script
  }
  const size_t start = at == 0 ? 0 : at + 1;
  const std::string line(text.substr(start, text.find('\n', start) - start));
  std::map<std::string, std::string> fields;
  std::istringstream words(line.substr(kHeader.size()));
  for (std::string word; words >> word;) {
    const size_t equals = word.find('=');
    if (equals != std::string::npos) {
      fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
  }
  const std::string where = options.scriptPath + ": ";
  // A missing field reads as empty text here, so an absent version is compared like a wrong one.
  // This cheap check comes before the hash, which reads the whole data folder.
  if (fields["version"] != version) {
    return where + "recorded by millstone " + engine::Log::Excerpt(fields["version"]) + ", this is " + version +
           "; a recording replays only on the build that made it";
  }
  const std::string data = DataFolderHash(options.dataDir);
  if (fields["data"] != data) {
    return where + "recorded with other game data (" + engine::Log::Excerpt(fields["data"]) + ", this data folder is " +
           data + "); a recording replays only on the data it was made with";
  }
  std::uint32_t seed = 0;
  float frame = 0;
  std::int64_t clock = 0;
  int offset = 0;
  // from_chars accepts nan, and the negated range test refuses it, since both comparisons with it
  // are false.
  if (!Read(fields["seed"], seed) || !Read(fields["fixed-dt"], frame) || !(frame >= 1e-4f && frame <= 1.0f) ||
      !Read(fields["clock"], clock) || !Read(fields["offset"], offset)) {
    return where + "the recording's header is damaged (seed, fixed-dt from 0.0001 to 1, clock and offset are needed)";
  }
  if (!KeepableClock(clock, offset)) {
    return where + "the recording's clock (clock=" + std::to_string(clock) + " offset=" + std::to_string(offset) +
           ") lies outside the dates the game can keep: clock " + std::to_string(kFirstSecond) + " to " +
           std::to_string(kLastSecond) + " (the years 1 to 9999, UTC), offset " + std::to_string(-kMaxOffsetMinutes) +
           " to " + std::to_string(kMaxOffsetMinutes) + " minutes, and the local time within the same years";
  }
  // Nothing in options is written before the checks have passed; from here the header wins over
  // --seed and --fixed-dt.
  options.seed = seed;
  options.fixedDeltaTime = frame;
  options.fixedFrames = true;
  options.clockStart = clock;
  options.clockOffsetMinutes = offset;
  return std::nullopt;
}

} // namespace millstone
