// CallbackInbox: how an SDK's callbacks, made on the SDK's own thread, reach the run's thread. Any thread
// may Post a call; the run's thread runs every posted call with Drain, at a fixed point of its frame, in the
// order they were posted. A call posted while Drain runs waits for the next Drain. Post and Drain lock a
// mutex for the moment it takes to move the list; nothing else is shared. Hold it by shared_ptr when the
// posting side may outlive the owner (an SDK keeping a callback): posting to an inbox nobody drains is
// harmless.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class CallbackInbox {
public:
  void Post(std::function<void()> call) {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(std::move(call));
  }

  // Runs what was posted so far (the run's thread); the number of calls run.
  int Drain() {
    {
      std::lock_guard lock(m_mutex);
      m_running.swap(m_posted);
    }
    const int count = static_cast<int>(m_running.size());
    for (std::function<void()>& call : m_running) {
      call();
    }
    m_running.clear();
    return count;
  }

private:
  std::mutex m_mutex;
  std::vector<std::function<void()>> m_posted;
  std::vector<std::function<void()>> m_running; // the run's thread only
};

} // namespace engine
