#pragma once
// A per-user named lock that stands in for a named mutex: the first process to take it
// holds it until it exits; a second one is told at once.
#include <string>
#include <string_view>

namespace qrl {

class InstanceGuard {
 public:
  // Locks "<folder>/<name>.lock"; the folder defaults to $XDG_RUNTIME_DIR, or a private
  // per-user folder in /tmp when that is unset.
  explicit InstanceGuard(std::string_view name, std::string folder = {});
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  bool acquired() const { return fd_ >= 0; }

  static std::string DefaultFolder();

 private:
  int fd_ = -1;
};

}  // namespace qrl
