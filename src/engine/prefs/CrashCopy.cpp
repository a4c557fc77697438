/*
 * Keeps a store's unsaved changes ready as text, so that a fatal signal can write them beside the
 * store and a later start can apply them. Recover applies or sets aside what an earlier run left.
 * Arm claims a slot in g_armed and installs the handlers, Refresh serializes again whenever the
 * store's change count has moved, and Disarm gives the slot back. The handler must not allocate or
 * lock, so it only writes the buffer Refresh last published. SerializeInto and Parse must agree on
 * the format to the byte.
 */
#include "engine/prefs/CrashCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "engine/core/Clock.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/SideFile.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveDump.h"

namespace engine {

namespace {

constexpr std::string_view kHeader = "millstone crash copy 1\n";
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// 64-bit FNV-1a: XOR the byte in, then multiply, wrapping modulo 2^64. Reading each char as
// unsigned keeps bytes above 127 from being sign-extended into the upper bits. It detects damage
// and cut-off files.
std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : bytes) {
    hash = (hash ^ byte) * 1099511628211ull;
  }
  return hash;
}

// Pads to 16 lower-case digits (255 gives 00000000000000ff). The fixed width is what lets Parse
// find the end of the "base" line by offset.
std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Gives the same digits as Hex, but straight into the caller's buffer without a temporary string.
// The 17th char is snprintf's terminator and is not appended.
void AppendHex(std::string& out, std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  out.append(text, 16);
}

// One armed run, as the signal handler sees it. Paths are fixed at Arm; the two copies are renewed by the
// run's thread, which publishes the one that is whole (-1: nothing to write).
struct ArmedRun {
  std::string path;
  std::string tmpPath;
  std::array<std::string, 2> copies;
  std::atomic<int> published{-1};
};

// Process-wide because a signal handler can reach nothing else (see the header).
std::array<std::atomic<ArmedRun*>, CrashCopy::kMaxRuns> g_armed{};
// What each signal did before InstallHandlers, indexed by signal number; the numbers in
// kCrashSignals must stay below 32.
std::array<struct sigaction, 32> g_previous{};
std::once_flag g_installed;

// write may take fewer bytes than asked: of 100 it may take 60, and the loop goes on with the
// other 40. An error ends the loop without a report, and Parse then refuses the short file by its
// checksum line.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) {
      return;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// Only async-signal-safe calls: open, write, fsync, close, rename, sigaction, raise.
extern "C" void OnCrashSignal(int signal) {
  for (std::atomic<ArmedRun*>& slot : g_armed) {
    ArmedRun* run = slot.load(std::memory_order_acquire);
    if (run == nullptr) {
      continue;
    }
    const int index = run->published.load(std::memory_order_acquire);
    // Armed, but with nothing unsaved: no file is written for this run.
    if (index < 0) {
      continue;
    }
    const std::string& copy = run->copies[static_cast<size_t>(index)];
    // The copy goes to the temporary name and takes its final name by rename only after the fsync,
    // so a process killed during the write leaves an older copy at path as it was.
    const int fd = ::open(run->tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      continue;
    }
    WriteAll(fd, copy.data(), copy.size());
    ::fsync(fd);
    ::close(fd);
    ::rename(run->tmpPath.c_str(), run->path.c_str());
  }
  // With the earlier action back in place, the raise reaches whatever handled the signal before,
  // or the default action that ends the process.
  sigaction(signal, &g_previous[static_cast<size_t>(signal)], nullptr);
  raise(signal);
}

void InstallHandlers() {
  // Once per process: a second pass would store OnCrashSignal itself as the previous action, and
  // the re-raise would then enter it again without end.
  std::call_once(g_installed, [] {
    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER; // the re-raise inside the handler is delivered at once
    for (int signal : kCrashSignals) {
      sigaction(signal, &action, &g_previous[static_cast<size_t>(signal)]);
    }
  });
}

struct RunCrashCopy {
  // Owns what the slot in g_armed points to, so the slot must be emptied before this is freed.
  std::unique_ptr<ArmedRun> armed;
  int slot = -1;
  // All bits set stands for "nothing serialized yet", so the first Refresh does not take the store
  // for unchanged.
  std::uint64_t seenChanges = ~0ull;
  CrashCopy::Recovery recovery = CrashCopy::Recovery::None;
  // The destructor's body runs before the members are destroyed, so the handler loses the pointer
  // before armed is freed.
  ~RunCrashCopy() {
    if (slot >= 0) {
      g_armed[static_cast<size_t>(slot)].store(nullptr, std::memory_order_release);
    }
  }
};
RunCrashCopy& Run() { return EngineContext::Current().Module<RunCrashCopy>(); }

std::string UtcStamp() {
  const std::time_t now = Clock::UtcNow().time_since_epoch().count();
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Reads "<word> <number>\n" at the front of text.
std::optional<long> ReadCountLine(std::string_view& text, std::string_view word) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos || !text.starts_with(word) || text.size() <= word.size() ||
      text[word.size()] != ' ') {
    return std::nullopt;
  }
  // For "set 12\n" and the word "set", the newline is at 6, so the digits start at 4 and are 6 - 3
  // - 1 = 2 long. An empty or partly numeric field is refused below.
  const std::string_view digits = text.substr(word.size() + 1, end - word.size() - 1);
  long value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || ptr != digits.data() + digits.size() || value < 0) {
    return std::nullopt;
  }
  // Only a line that was read in full is consumed; on failure text is left as it was.
  text.remove_prefix(end + 1);
  return value;
}

// Takes `count` whole lines off the front of text.
std::optional<std::string_view> TakeLines(std::string_view& text, long count) {
  // For "a\nb\nc\n" and a count of 2, at goes 0, 2, 4: "a\nb\n" is returned and "c\n" stays. A
  // count of 0 gives an empty view, which is still a success, and too few lines leave text
  // unchanged.
  size_t at = 0;
  for (long i = 0; i < count; ++i) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    at = end + 1;
  }
  const std::string_view lines = text.substr(0, at);
  text.remove_prefix(at);
  return lines;
}

// A "<store>.crash.tmp" is left only by a run killed while its crash handler wrote (see the header).
void SettleTemporary(const std::string& side, const std::string& temporary) {
  std::error_code error;
  // symlink_status looks at the name itself, so a link that points nowhere still counts as
  // present.
  if (!std::filesystem::exists(std::filesystem::symlink_status(temporary, error))) {
    return;
  }
  const SideFile::Result read = SideFile::Read(temporary, CrashCopy::kMaxFileBytes);
  std::string why = read.reason;
  if (read.Ok() && CrashCopy::Parse(read.text, &why)) {
    // Only the handler's rename is missing. It replaces an older copy, as the handler would have: a
    // temporary file is newer than any copy beside it, since every copy was once a temporary file renamed.
    std::filesystem::rename(temporary, side, error);
    if (error) {
      Log::Warning("The crash copy " + temporary +
                   " of a run killed while it wrote is whole but cannot be renamed to " + side + " (" +
                   error.message() + "); it is kept for the next start");
    } else {
      Log::Warning("The crash copy " + temporary + " of a run killed while it wrote is whole; it is used as " + side);
    }
    return;
  }
  std::filesystem::remove(temporary, error);
  Log::Warning((error ? "Could not remove " : "Removed ") + temporary +
               ", a crash copy left unfinished by a run killed while it wrote (it " + why + ")" +
               (error ? ": " + error.message() : std::string()) + "; the store stays as last saved");
}

} // namespace

std::string CrashCopy::Serialize(const PrefStore& store) {
  std::string text;
  SerializeInto(store, text);
  return text;
}

// Walks the unsaved changes three times: to count, to write the sets, to write the deletes (a null
// value marks a delete). The counts come first because Parse uses them to know how many lines to
// take. An empty result means nothing is unsaved, which Refresh publishes as -1.
void CrashCopy::SerializeInto(const PrefStore& store, std::string& text) {
  text.clear();
  int sets = 0;
  int deletes = 0;
  store.ForEachUnsaved(
      [&](std::string_view /*key*/, const PrefValue* value) { ++(value != nullptr ? sets : deletes); });
  if (sets == 0 && deletes == 0 && !store.ClearPending()) {
    return;
  }
  text += kHeader;
  text += "base ";
  AppendHex(text, store.SavedChecksum());
  text += "\nclear ";
  text += store.ClearPending() ? "1\n" : "0\n";
  text += "set ";
  AppendNumberText(text, sets);
  text += '\n';
  store.ForEachUnsaved([&](std::string_view key, const PrefValue* value) {
    if (value != nullptr) {
      AppendDumpLine(text, key, *value);
    }
  });
  text += "delete ";
  AppendNumberText(text, deletes);
  text += '\n';
  // A dump line needs a value, so deleted keys carry a 0 that Parse drops, keeping the key alone.
  const PrefValue removed{std::int32_t{0}};
  store.ForEachUnsaved([&](std::string_view key, const PrefValue* value) {
    if (value == nullptr) {
      AppendDumpLine(text, key, removed);
    }
  });
  // Computed before the word "checksum " is appended, because Parse hashes just the text in front
  // of that line.
  const std::uint64_t checksum = Fnv1a(text);
  text += "checksum ";
  AppendHex(text, checksum);
  text += '\n';
}

std::optional<CrashCopy::Changes> CrashCopy::Parse(std::string_view text, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<Changes> {
    if (error != nullptr) {
      *error = std::move(why);
    }
    return std::nullopt;
  };
  // Searched from the end, since a key or value may hold the same word; the match must also start
  // a line.
  const size_t checksumAt = text.rfind("checksum ");
  if (checksumAt == std::string_view::npos || (checksumAt > 0 && text[checksumAt - 1] != '\n')) {
    return fail("has no checksum line (it is cut short)");
  }
  const std::string_view checksumLine = text.substr(checksumAt);
  // Comparing the whole rest of the text, newline included, also refuses a cut last line and
  // anything after it.
  if (checksumLine != "checksum " + Hex(Fnv1a(text.substr(0, checksumAt))) + "\n") {
    return fail("does not match its checksum");
  }
  std::string_view body = text.substr(0, checksumAt);
  if (!body.starts_with(kHeader)) {
    return fail("does not start with \"millstone crash copy 1\"");
  }
  body.remove_prefix(kHeader.size());
  Changes changes;
  // The line is 22 bytes: "base " fills 0 to 4, the 16 hex digits 5 to 20, the newline 21.
  // from_chars must stop exactly at 21, so a non-hex character is refused.
  if (!body.starts_with("base ") || body.size() < 22 || body[21] != '\n' ||
      std::from_chars(body.data() + 5, body.data() + 21, changes.base, 16).ptr != body.data() + 21) {
    return fail("has no \"base\" line");
  }
  body.remove_prefix(22);
  const std::optional<long> clear = ReadCountLine(body, "clear");
  if (!clear || *clear > 1) {
    return fail("has no \"clear 0\" or \"clear 1\" line");
  }
  changes.clear = *clear == 1;
  // Each step runs only if the one before it succeeded, so the single test of deleteLines covers
  // all four. Text left over after the last delete line is refused too.
  const std::optional<long> setCount = ReadCountLine(body, "set");
  const std::optional<std::string_view> setLines = setCount ? TakeLines(body, *setCount) : std::nullopt;
  const std::optional<long> deleteCount = setLines ? ReadCountLine(body, "delete") : std::nullopt;
  const std::optional<std::string_view> deleteLines = deleteCount ? TakeLines(body, *deleteCount) : std::nullopt;
  if (!deleteLines || !body.empty()) {
    return fail("does not hold the counts of lines it announces");
  }
  DumpParseResult sets = ParseDump(*setLines);
  DumpParseResult deletes = ParseDump(*deleteLines);
  if (!sets.Ok() || !deletes.Ok()) {
    return fail("has a line that is no entry: " + (sets.Ok() ? deletes.error : sets.error)->message);
  }
  changes.sets = std::move(sets.entries);
  for (PrefEntry& entry : deletes.entries) {
    changes.deletes.push_back(std::move(entry.key));
  }
  return changes;
}

CrashCopy::Recovery CrashCopy::Recover(PrefStore& store) {
  Recovery& recovery = Run().recovery;
  recovery = Recovery::None;
  if (store.Path().empty()) {
    return recovery;
  }
  const std::string side = SidePath(store.Path());
  // Comes before the read below, because it may rename a whole temporary file to side.
  SettleTemporary(side, TemporaryPath(store.Path()));
  const SideFile::Result read = SideFile::Read(side, kMaxFileBytes);
  if (read.problem == SideFile::Problem::Missing) {
    return recovery;
  }
  std::error_code missing;
  std::string why;
  std::optional<Changes> changes;
  // Three cases leave changes empty and share the move aside: an unreadable file, one that does
  // not parse, and one whose base is not the store's saved checksum. Applying the last would put
  // old values over newer saved ones.
  if (!read.Ok()) {
    why = read.reason;
  } else if (changes = Parse(read.text, &why); changes && changes->base != store.SavedChecksum()) {
    why = "is older than the store (it builds on another saved state: the store was saved after it)";
    changes.reset();
  }
  if (!changes) {
    std::string aside = side + ".bad-" + UtcStamp();
    // Two copies set aside within the same second would get the same name, so "-2", "-3" and so on
    // are tried until one is free.
    for (int n = 2; std::filesystem::exists(aside, missing); ++n) {
      aside = side + ".bad-" + UtcStamp() + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(side, aside, error);
    Log::Error("The crash copy " + side + " " + why + "; moved aside to " + (error ? "(could not move it)" : aside) +
               ", the store stays as last saved");
    recovery = Recovery::MovedAside;
    return recovery;
  }
  // The clear has to come first: run after the sets, it would delete the values just recovered.
  if (changes->clear) {
    store.DeleteAll();
  }
  for (const std::string& key : changes->deletes) {
    store.DeleteKey(key);
  }
  for (const PrefEntry& entry : changes->sets) {
    if (const auto* number = std::get_if<std::int32_t>(&entry.value)) {
      store.SetInt(entry.key, *number);
    } else if (const auto* real = std::get_if<float>(&entry.value)) {
      store.SetFloat(entry.key, *real);
    } else {
      store.SetString(entry.key, std::get<std::string>(entry.value));
    }
  }
  const size_t count = changes->sets.size() + changes->deletes.size() + (changes->clear ? 1 : 0);
  // The crash copy is removed only after Save succeeds, so until then the changes still exist on
  // the disk.
  if (!store.Save()) {
    Log::Error("Recovered " + std::to_string(count) + " unsaved changes of the last run from " + side +
               " but could not save them; the crash copy is kept for the next start");
    recovery = Recovery::Applied;
    return recovery;
  }
  std::error_code error;
  std::filesystem::remove(side, error);
  Log::Warning("The last run ended in a crash; recovered its " + std::to_string(count) + " unsaved changes from " +
               side + " into " + store.Path());
  recovery = Recovery::Applied;
  return recovery;
}

CrashCopy::Recovery CrashCopy::LastRecovery() { return Run().recovery; }

void CrashCopy::Arm(const PrefStore& store) {
  RunCrashCopy& run = Run();
  // A store without a path has no file to put a copy beside, and a run that is already armed keeps
  // its slot.
  if (store.Path().empty() || run.slot >= 0) {
    return;
  }
  InstallHandlers();
  auto armed = std::make_unique<ArmedRun>();
  armed->path = SidePath(store.Path());
  armed->tmpPath = TemporaryPath(store.Path());
  for (size_t slot = 0; slot < g_armed.size(); ++slot) {
    // Reset for each slot because a failed exchange writes the slot's current pointer into it.
    ArmedRun* empty = nullptr;
    // The handler can see the run from here on, but published is still -1, so it skips it until
    // Refresh has a whole copy.
    if (g_armed[slot].compare_exchange_strong(empty, armed.get(), std::memory_order_acq_rel)) {
      run.slot = static_cast<int>(slot);
      run.armed = std::move(armed);
      run.seenChanges = ~0ull;
      Refresh(store);
      return;
    }
  }
  Log::Warning("Crash copy not armed: " + std::to_string(kMaxRuns) + " runs of this process hold one already");
}

void CrashCopy::Refresh(const PrefStore& store) {
  RunCrashCopy& run = Run();
  if (!run.armed || store.ChangeCount() == run.seenChanges) {
    return;
  }
  run.seenChanges = store.ChangeCount();
  ArmedRun& armed = *run.armed;
  const int published = armed.published.load(std::memory_order_relaxed);
  // Picks the buffer that is not published: 0 leads to 1, while 1 and -1 lead to 0. A crash in the
  // middle of serializing then still finds the other copy whole.
  const int next = published == 0 ? 1 : 0;
  SerializeInto(store, armed.copies[static_cast<size_t>(next)]); // reuses the buffer: no allocation once grown
  // The release store pairs with the handler's acquire load, so a handler that sees the index also
  // sees the finished text.
  armed.published.store(armed.copies[static_cast<size_t>(next)].empty() ? -1 : next, std::memory_order_release);
}

void CrashCopy::Disarm() {
  RunCrashCopy& run = Run();
  if (run.slot >= 0) {
    // The slot is emptied before armed is freed below, so the handler cannot pick up a dangling
    // pointer from it. Setting slot to -1 lets Arm claim one again.
    g_armed[static_cast<size_t>(run.slot)].store(nullptr, std::memory_order_release);
    run.slot = -1;
  }
  run.armed.reset();
}

bool CrashCopy::Armed() { return Run().slot >= 0; }

} // namespace engine
