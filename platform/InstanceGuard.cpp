/*
 * Takes a non-blocking exclusive flock on a named file in the constructor and keeps the descriptor
 * open as proof of ownership until destruction.
 */
#include "platform/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qrl {
namespace {

std::string RuntimeFolder() {
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/') return r;
  std::string folder = "/tmp/qrl-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  // Refuse a folder that someone else made for us.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return {};
  return folder;
}

}  // namespace

InstanceGuard::InstanceGuard(const std::string& name, std::string folder) {
  if (folder.empty()) folder = RuntimeFolder();
  if (folder.empty()) return;
  const std::string path = folder + "/" + name + ".lock";
  // O_CLOEXEC keeps a program started from this process from inheriting the descriptor, which
  // would hold the lock after the guard is gone.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may overwrite it.
    heldElsewhere_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
  }
}

InstanceGuard::~InstanceGuard() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace qrl
