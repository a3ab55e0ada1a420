#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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

void GiveToNobody(const std::string& top, const std::string& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    if (p == fs::path(top) || p == p.parent_path()) break;
  }
  if (::chown(folder.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown " + folder);
}

}  // namespace qrl::test
