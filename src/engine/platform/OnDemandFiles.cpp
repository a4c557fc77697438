/*
 * Keeps the run's fetcher and passes each request on to it; with none set, ready runs inside the
 * Fetch call, before that returns.
 */
#include "engine/platform/OnDemandFiles.h"

#include <utility>

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

RunLocal<OnDemandFiles::Fetcher> s_fetcher; // the run's host installs it

} // namespace

void OnDemandFiles::SetFetcher(Fetcher fetcher) { *s_fetcher = std::move(fetcher); }

void OnDemandFiles::Fetch(const std::string& relativePath, std::function<void(bool)> ready) {
  if (!*s_fetcher) {
    ready(true);
    return;
  }
  (*s_fetcher)(relativePath, std::move(ready));
}

} // namespace engine
