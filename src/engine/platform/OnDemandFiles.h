// OnDemandFiles: resource files a host may leave out of the game's first download and fetch only when they
// are first needed (the browser page fetches the Chinese, Japanese and Korean font once one of those
// languages is chosen, so an English start does not wait for it).
//
// A host that serves such files installs a fetcher (SetFetcher: the web host's reads them from the page's
// server into the resource folder); without one, as on the desktop, every file is there already and Fetch
// answers at once. Each run has its own fetcher. The run's thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {

class OnDemandFiles {
public:
  // Puts the file (a path relative to the resource root, "Fonts/x.ttc") into the resource folder, then calls
  // done(true), or done(false) when it could not be had (the fetcher logs why); later, from the host's loop.
  using Fetcher = std::function<void(const std::string& relativePath, std::function<void(bool)> done)>;

  static void SetFetcher(Fetcher fetcher); // null: every file is there already
  // ready(true) once the file is there: at once without a fetcher; ready(false) when it could not be fetched.
  static void Fetch(const std::string& relativePath, std::function<void(bool)> ready);
};

} // namespace engine
