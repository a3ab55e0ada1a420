#pragma once
// Permission cases as an ordinary user sees them. A case needs a process that the file
// permission checks hold for: this process itself when they do (an ordinary user, or root
// without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), else a child that became user 65534 when
// this process may become it (root). Each is probed, never assumed from the user id.
#include <functional>
#include <string>

#include "tests/support/TempDir.h"

namespace qrl::test {

inline constexpr unsigned kNobody = 65534;

// True when this process may become another user (it holds CAP_SETUID and CAP_SETGID).
[[nodiscard]] bool CanDropPrivileges();

// Runs `run` in a child process as user and group 65534 and returns what it returned (0..254);
// -1 when the child could not become that user or did not end normally.
[[nodiscard]] int RunAsNobody(const std::function<int()>& run);

// Empty when a permission case can run here, else why not (for the skip message).
[[nodiscard]] std::string WhyNoUserForAPermissionCase();

// A fresh folder of the user a permission case runs as. It lies where that user can reach it
// whatever folder the checkout is in (the build folder may be under one only root can enter).
// The constructor throws when no such user exists here (see WhyNoUserForAPermissionCase) or
// the user cannot enter and write the folder. Removed with everything in it.
class UnprivilegedFolder {
 public:
  UnprivilegedFolder();

  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Makes `path`, made by this process, the case's user's own.
  void Give(const std::string& path) const;
  // Makes `path` a file of a user other than the case's own; false where no other user can own
  // a file here (an ordinary user cannot give a file away).
  [[nodiscard]] bool GiveToAnotherUser(const std::string& path) const;
  // Runs `run` in a child process as the case's user; what it returned (0..254), or -1 when the
  // child could not become that user or did not end normally.
  [[nodiscard]] int Run(const std::function<int()>& run) const;

 private:
  bool asNobody_ = false;
  TempDir dir_{TempDir::Under::SystemTemp};
};

}  // namespace qrl::test
