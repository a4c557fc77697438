#include "engine/platform/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace engine {

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int signal) { g_quitSignal = signal; }

} // namespace

void QuitSignals::Install() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal, &action, nullptr);
  }
  // A reader of the log that goes away (`millstone | head`, a closed terminal pipe) must not end the run
  // unsaved: writes to it fail with EPIPE instead, and the log sinks drop what they cannot write.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // Likewise a file-size limit (ulimit -f) reached by a save: the write fails with EFBIG, which the store
  // treats as a full disk, instead of the signal ending the run.
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool QuitSignals::Received() { return g_quitSignal != 0; }

void QuitSignals::Reset() { g_quitSignal = 0; }

} // namespace engine
