#pragma once
// A named lock that only one process at a time can hold (the named mutex of the original):
// an flock on $XDG_RUNTIME_DIR/<name>.lock, or a per-user folder in /tmp when that is unset.
// The kernel drops the lock when the process ends, so a crash leaves nothing stale.
#include <string>

namespace qrl {

// The lock the game holds for as long as it runs; its uninstaller looks at it to tell whether
// the game is running.
inline constexpr const char* kGameInstanceLock = "DUVEREDUZEDI";

class InstanceGuard {
 public:
  // `folder` empty: the runtime folder described above.
  explicit InstanceGuard(const std::string& name, std::string folder = {});
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // False when another process holds the lock or the lock file could not be made.
  [[nodiscard]] bool acquired() const { return fd_ >= 0; }
  // True when another process holds the lock (not when the lock file could not be made).
  [[nodiscard]] bool heldElsewhere() const { return heldElsewhere_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};

}  // namespace qrl
