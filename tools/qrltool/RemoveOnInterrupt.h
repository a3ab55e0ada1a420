#pragma once
// Removes a file when Ctrl-C or SIGTERM ends the program while the guard stands: the temporary
// file of a write under way, which no destructor removes when a signal ends the program.
#include <csignal>
#include <string>

namespace qrl {

class RemoveOnInterrupt {
 public:
  explicit RemoveOnInterrupt(const std::string& path);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

 private:
  struct sigaction old_[2] = {};
  bool set_[2] = {};
};

}  // namespace qrl
