// BackgroundSync: flushes one file to the disk (fdatasync) on a thread of its own, so the game's frame does
// not wait for the disk.
//
// Why: the preference store commits its autosave about once a second during play. SQLite with a
// write-ahead log and synchronous=NORMAL makes a commit whole at once and safe from the game's own crash or
// kill -9 (the log is in the system's cache); synchronous=FULL adds one fdatasync of the log inside the
// commit so it also survives a power cut. That sync is 0.35 ms and more here and can be tens of
// milliseconds on a phone's flash, on the main thread. So the store commits with NORMAL and asks this to
// sync the log right after, which gives the same power-cut safety a little later.
//
// The requests made while a sync runs, and in the MinInterval after it, are served by one sync: a headless
// run, far faster than real time, asks every millisecond, and syncs that close stall the writes in between.
// The thread starts with the object; destroying it makes the sync asked for at once, then stops the thread.
// A browser page has one thread: there no thread starts and Request() syncs before it returns.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

// Flushes the file at path to the disk on the calling thread; the reason when it cannot. A missing file
// has nothing to flush.
[[nodiscard]] std::optional<std::string> SyncFileToDisk(const std::string& path);

class BackgroundSync {
public:
  explicit BackgroundSync(std::string path);
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Returns at once; the file is synced soon after.
  void Request();
  // Why the last sync that failed since the previous call failed; nullopt when none did.
  [[nodiscard]] std::optional<std::string> TakeFailure();

private:
  void Run();

  static constexpr std::chrono::milliseconds MinInterval{50}; // from the end of one sync to the next

  const std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_requested = false;
  bool m_stop = false;
  std::optional<std::string> m_failure;
  std::thread m_thread; // last: it starts once the members above exist
};

} // namespace engine
