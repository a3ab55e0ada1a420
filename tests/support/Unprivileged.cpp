#include "tests/support/Unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

namespace qrl::test {
namespace {

enum class CaseUser { ThisProcess, Nobody, None };

bool BecomeNobody() {
  const gid_t group = kNobody;
  return ::setgroups(1, &group) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::geteuid() == kNobody;
}

// Runs `run` in a child process, as user 65534 when `asNobody`.
int RunInChild(const std::function<int()>& run, bool asNobody) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (asNobody && !BecomeNobody()) ::_exit(255);
    ::_exit(run() & 0xFF);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

bool Opens(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

// What this process may do to a file of its own with no permission bits: read or write it
// (where a capability lets it through) and give it to user 65534.
struct Powers {
  bool read = false, write = false, giveAway = false;
};

Powers ProbePowers() {
  const TempDir dir(TempDir::Under::SystemTemp);
  const std::string probe = dir.file("probe");
  std::ofstream(probe) << "x";
  if (::chmod(probe.c_str(), 0) != 0) throw std::runtime_error("chmod " + probe);
  return {Opens(probe, O_RDONLY), Opens(probe, O_WRONLY),
          ::chown(probe.c_str(), kNobody, kNobody) == 0};
}

struct Choice {
  CaseUser user;
  std::string whyNone;
};

Choice ChooseCaseUser() {
  const Powers may = ProbePowers();
  if (!may.read && !may.write) return {CaseUser::ThisProcess, ""};
  if (!may.read || !may.write)
    return {CaseUser::None,
            "this process passes some file permission checks (CAP_DAC_OVERRIDE or "
            "CAP_DAC_READ_SEARCH) but not all, so it can neither be refused nor prepare "
            "another user's folder"};
  if (may.giveAway && CanDropPrivileges()) return {CaseUser::Nobody, ""};
  return {CaseUser::None,
          "this process passes every file permission check (CAP_DAC_OVERRIDE) and cannot "
          "act as another user (CAP_SETUID, CAP_SETGID and CAP_CHOWN)"};
}

}  // namespace

bool CanDropPrivileges() {
  return RunInChild([] { return 0; }, true) == 0;
}

int RunAsNobody(const std::function<int()>& run) {
  return RunInChild(run, true);
}

std::string WhyNoUserForAPermissionCase() {
  return ChooseCaseUser().whyNone;
}

UnprivilegedFolder::UnprivilegedFolder() {
  const Choice choice = ChooseCaseUser();
  if (choice.user == CaseUser::None) throw std::runtime_error(choice.whyNone);
  asNobody_ = choice.user == CaseUser::Nobody;
  const std::string& folder = path();
  Give(folder);
  // A refusal seen by a user who cannot get to the folder at all would prove nothing.
  const int reached =
      Run([&] { return ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0 ? 0 : 1; });
  if (reached != 0) throw std::runtime_error(folder + " is out of reach of the case's user");
}

void UnprivilegedFolder::Give(const std::string& path) const {
  if (asNobody_ && ::chown(path.c_str(), kNobody, kNobody) != 0)
    throw std::runtime_error("chown " + path);
}

bool UnprivilegedFolder::GiveToAnotherUser(const std::string& path) const {
  if (asNobody_) return true;  // this process's own files are another user's to user 65534
  return ::geteuid() != kNobody && ::chown(path.c_str(), kNobody, kNobody) == 0;
}

int UnprivilegedFolder::Run(const std::function<int()>& run) const {
  return RunInChild(run, asNobody_);
}

}  // namespace qrl::test
