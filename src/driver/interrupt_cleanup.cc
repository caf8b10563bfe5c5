#include "driver/interrupt_cleanup.h"

#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace iodef {

namespace {
#ifdef _WIN32
wchar_t g_path[32768];
#else
char g_path[4096];
#endif
// Set only while g_path holds a complete path.
volatile std::sig_atomic_t g_noted = 0;

#ifdef _WIN32
// Runs on a thread of its own. The temporary file is open for deletion by
// others, so it goes as soon as the process has closed it; returning FALSE
// lets the default handler end the process.
BOOL WINAPI on_console_event(DWORD) {
  if (g_noted) DeleteFileW(g_path);
  return FALSE;
}
#else
// The signals that end the process and are caught. SIGPIPE ends it as it
// would without a handler (the reader of an output went away), only
// without a temporary file left behind.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Only async-signal-safe calls: unlink the file, then let the signal do
// what it does by default (SA_RESETHAND has put that back already).
extern "C" void on_signal(int sig) {
  if (g_noted) unlink(g_path);
  raise(sig);
}
#endif
}  // namespace

bool remove_temporary_output_on_interrupt() {
#ifdef _WIN32
  return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
#else
  bool ok = true;
  for (int sig : kSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0) {
      ok = false;
      continue;
    }
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    if (sigaction(sig, &sa, nullptr) != 0) ok = false;
  }
  // Beyond the file size limit a write fails (EFBIG) instead of ending
  // the process: the run reports it like a full disk.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGXFSZ, &ignore, nullptr) != 0) ok = false;
  return ok;
#endif
}

void note_temporary_output(const NativePath& path) {
  g_noted = 0;
  if (path.size() >= sizeof g_path / sizeof g_path[0]) return;
  std::memcpy(g_path, path.c_str(), (path.size() + 1) * sizeof g_path[0]);
  g_noted = 1;
}

void forget_temporary_output() { g_noted = 0; }

#ifdef _WIN32
InterruptHold::InterruptHold() {}
InterruptHold::~InterruptHold() {}
#else
InterruptHold::InterruptHold() {
  sigset_t block;
  sigemptyset(&block);
  for (int sig : kSignals) sigaddset(&block, sig);
  held_ = sigprocmask(SIG_BLOCK, &block, &saved_) == 0;
}

// Putting the mask back cannot fail with the mask sigprocmask gave.
InterruptHold::~InterruptHold() {
  if (held_) sigprocmask(SIG_SETMASK, &saved_, nullptr);
}
#endif

}  // namespace iodef
