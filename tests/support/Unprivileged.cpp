#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qrl::test {

bool CanDropPrivileges() {
  return ::geteuid() == 0;
}

int RunAsNobody(const std::function<int()>& run) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const gid_t group = kNobody;
    if (::setgroups(1, &group) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
        ::geteuid() != kNobody)
      ::_exit(255);
    ::_exit(run() & 0xFF);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

UnprivilegedFolder::UnprivilegedFolder() {
  if (!CanDropPrivileges()) return;
  const std::string& folder = path();
  if (::chown(folder.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown " + folder);
  // A refusal seen by a user who cannot get to the folder at all would prove nothing.
  const int reached =
      RunAsNobody([&] { return ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0 ? 0 : 1; });
  if (reached != 0) throw std::runtime_error(folder + " is out of reach of user 65534");
}

}  // namespace qrl::test
