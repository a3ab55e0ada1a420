#include "platform/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace qrl {

std::string InstanceGuard::DefaultFolder() {
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') return run;
  const std::string folder = "/tmp/qrl-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st{};
  // Refuse a folder someone else made for us: it could let them hold our lock.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return folder;
}

InstanceGuard::InstanceGuard(std::string_view name, std::string folder) {
  if (folder.empty()) folder = DefaultFolder();
  if (folder.empty()) return;
  const std::string path = folder + "/" + std::string(name) + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceGuard::~InstanceGuard() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace qrl
