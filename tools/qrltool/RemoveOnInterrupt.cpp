#include "tools/qrltool/RemoveOnInterrupt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace qrl {
namespace {

constexpr int kSignals[2] = {SIGINT, SIGTERM};

// A signal handler can reach nothing but static storage, and may call only async-signal-safe
// functions: the path is copied here before the handler is set.
char gPath[4096];

void OnInterrupt(int signal) {
  // Only a regular file of this user stands at the name for this process's write: anything
  // else there (a link, a FIFO, another user's file) made the write fail and was not ours.
  struct stat st {};
  if (::lstat(gPath, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(gPath);
  // The handler was reset to the default on entry: the program ends as the signal asks.
  ::raise(signal);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path) {
  if (path.size() >= sizeof gPath) return;
  std::memcpy(gPath, path.c_str(), path.size() + 1);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);
  for (size_t i = 0; i < 2; ++i) {
    // A signal the program was started to ignore (a job in the background) stays ignored.
    if (::sigaction(kSignals[i], nullptr, &old_[i]) != 0 || old_[i].sa_handler == SIG_IGN) continue;
    set_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  for (size_t i = 0; i < 2; ++i)
    if (set_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
}

}  // namespace qrl
