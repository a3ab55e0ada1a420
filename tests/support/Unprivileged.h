#pragma once
// Permission cases as an ordinary user sees them: the tests run as root, to whom every file
// permission check passes, so a refusal is shown from a child process that became user 65534.
#include <functional>
#include <string>

#include "tests/support/TempDir.h"

namespace qrl::test {

inline constexpr unsigned kNobody = 65534;

// True when this process may become another user (it runs as root).
[[nodiscard]] bool CanDropPrivileges();

// Runs `run` in a child process as user and group 65534 and returns what it returned (0..255);
// -1 when the child could not become that user or did not end normally.
[[nodiscard]] int RunAsNobody(const std::function<int()>& run);

// A fresh folder of the user a permission case runs as: user 65534's when this process may
// become it, else this process's own. It lies where that user can reach it whatever folder the
// checkout is in (the build folder may be under one only root can enter), and the constructor
// throws unless the user can indeed enter and write it. Removed with everything in it.
class UnprivilegedFolder {
 public:
  UnprivilegedFolder();

  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_{TempDir::Under::SystemTemp};
};

}  // namespace qrl::test
