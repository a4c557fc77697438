/*
 * Flushes one file's data to the disk on a worker thread. Request raises a flag under the mutex
 * and wakes Run, which syncs with the mutex released, so with a worker running the callers do not
 * wait for the disk. A failure stays in m_failure until TakeFailure collects it: a later failure
 * replaces it, a later success does not clear it.
 */
#include "engine/prefs/BackgroundSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

namespace engine {

std::optional<std::string> SyncFileToDisk(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return std::nullopt;
    }
    return "cannot open " + path + " to sync it: " + std::system_category().message(errno);
  }
  const int rc = fdatasync(fd);
  // Saved at once because close may change errno.
  const int error = errno;
  close(fd);
  if (rc != 0) {
    return "cannot sync " + path + " to the disk: " + std::system_category().message(error);
  }
  return std::nullopt;
}

BackgroundSync::BackgroundSync(std::string path) : m_path(std::move(path)) {
#ifndef __EMSCRIPTEN__ // a browser page has one thread: there Request() syncs at once
  m_thread = std::thread([this] { Run(); });
#endif
}

BackgroundSync::~BackgroundSync() {
  {
    const std::lock_guard lock(m_mutex);
    // Set under the mutex so the worker cannot miss it between testing its condition and going to
    // sleep.
    m_stop = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

void BackgroundSync::Request() {
  if (!m_thread.joinable()) {
    std::optional<std::string> failure = SyncFileToDisk(m_path);
    const std::lock_guard lock(m_mutex);
    if (failure) {
      m_failure = std::move(failure);
    }
    return;
  }
  {
    const std::lock_guard lock(m_mutex);
    m_requested = true;
  }
  m_wake.notify_one();
}

std::optional<std::string> BackgroundSync::TakeFailure() {
  const std::lock_guard lock(m_mutex);
  return std::exchange(m_failure, std::nullopt);
}

void BackgroundSync::Run() {
  std::unique_lock lock(m_mutex);
  std::chrono::steady_clock::time_point nextSync{};
  for (;;) {
    m_wake.wait(lock, [this] { return m_requested || m_stop; });
    if (!m_requested) {
      return; // stopping, and every request was served
    }
    // MinInterval after the last sync; what is asked from here on needs one more.
    m_wake.wait_until(lock, nextSync, [this] { return m_stop; });
    // Cleared before the mutex is released, so a request that arrives during the sync raises it
    // again and gets another sync.
    m_requested = false;
    lock.unlock();
    std::optional<std::string> failure = SyncFileToDisk(m_path);
    lock.lock();
    nextSync = std::chrono::steady_clock::now() + MinInterval;
    if (failure) {
      m_failure = std::move(failure);
    }
  }
}

} // namespace engine
