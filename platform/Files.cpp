#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace qrl::files {
namespace {

// The mark between a file's name and the writer's process id in WriteAtomic's temporary name.
constexpr std::string_view kTempMark = ".qrltmp-";

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

std::string FindNoCase(const std::string& folder, const std::string& part) {
  if (Exists(Join(folder, part))) return part;
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return part;
  while (dirent* e = readdir(dir.get())) {
    if (strcasecmp(e->d_name, part.c_str()) == 0) return e->d_name;
  }
  return part;
}

}  // namespace

std::string Join(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::string Resolve(std::string_view folder, std::string_view name) {
  std::string current(folder);
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string part(name.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (!part.empty()) current = Join(current, FindNoCase(current, part));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return current;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool Present(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    size_ = other.size_;
    fd_ = other.release();
  }
  return *this;
}

int FileHandle::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

FileHandle OpenForReading(const std::string& path, Links links) {
  // O_NOCTTY: a terminal under the name must not become ours either.
  const int flags =
      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  FileHandle f(::open(path.c_str(), flags), 0);
  struct stat st {};
  if (!f || ::fstat(f.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // A regular file never waits; the flag goes so that the descriptor reads as usual.
  const int status = ::fcntl(f.fd(), F_GETFL);
  if (status < 0 || ::fcntl(f.fd(), F_SETFL, status & ~O_NONBLOCK) != 0) return {};
  return FileHandle(f.release(), static_cast<uint64_t>(st.st_size));
}

std::optional<Bytes> ReadRange(const std::string& path, uint64_t offset, uint64_t size) {
  const FileHandle f = OpenForReading(path);
  if (!f) return std::nullopt;
  if (offset > f.size() || size > f.size() - offset) return std::nullopt;
  Bytes out(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(f.fd(), out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  return out;
}

namespace {

// Reads up to `limit` bytes from the start of an open file; nullopt on a read error.
std::optional<Bytes> ReadUpTo(int fd, uint64_t limit) {
  Bytes out(limit);
  size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::read(fd, out.data() + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

}  // namespace

// The size comes from the open descriptor, so a file replaced by rename meanwhile is read
// whole, old or new, never half of each.
std::optional<Bytes> ReadAll(const std::string& path, uint64_t limit, Links links) {
  const FileHandle f = OpenForReading(path, links);
  if (!f || f.size() > limit) return std::nullopt;
  return ReadUpTo(f.fd(), f.size());
}

std::optional<Bytes> ReadHead(const std::string& path, uint64_t limit) {
  const FileHandle f = OpenForReading(path);
  if (!f) return std::nullopt;
  return ReadUpTo(f.fd(), std::min(f.size(), limit));
}

std::string TempNameFor(const std::string& path, long pid) {
  return path + std::string(kTempMark) + std::to_string(pid);
}

namespace {

bool WriteFully(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// What is at the temporary name goes only when a writer of this user with this process id
// left it: a regular file of this user. Anything else there (another user's file, a FIFO, a
// link, a folder) was not left by the program and stays; the write fails with EEXIST. unlink
// removes a link itself, never what it points to.
bool RemoveOwnLeftover(const std::string& temp) {
  struct stat st {};
  if (::lstat(temp.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    errno = EEXIST;
    return false;
  }
  return ::unlink(temp.c_str()) == 0 || errno == ENOENT;
}

// Creates the temporary file, never opening anything already at its name: a file or link
// planted there could otherwise redirect the write. One that stands for an existing file
// opens to no one else until it takes that file's mode and ACL: its folder's group or default
// ACL would otherwise let others read the new text while it is written.
int CreateTemp(const std::string& temp, const std::string& like) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const mode_t mode = Exists(like) ? 0600 : 0644;
  int fd = ::open(temp.c_str(), kFlags, mode);
  if (fd < 0 && errno == EEXIST && RemoveOwnLeftover(temp)) fd = ::open(temp.c_str(), kFlags, mode);
  return fd;
}

// The names of the extended attributes of the file at `path`, each ended by a NUL; nullopt
// when they cannot be listed. A file system without them has none.
std::optional<std::string> AttributeNames(const std::string& path) {
  for (;;) {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::make_optional(std::string()) : std::nullopt;
    std::string names(static_cast<size_t>(size), '\0');
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) return names.substr(0, static_cast<size_t>(got));
    if (errno != ERANGE) return std::nullopt;  // else it grew meanwhile: ask again
  }
}

std::optional<std::string> AttributeValue(const std::string& path, const std::string& name) {
  for (;;) {
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) return value.substr(0, static_cast<size_t>(got));
    if (errno != ERANGE) return std::nullopt;
  }
}

// The extended attributes of the file at `path` (its ACL among them), by name; nullopt when
// they cannot be read.
std::optional<std::vector<std::pair<std::string, std::string>>> Attributes(
    const std::string& path) {
  const std::optional<std::string> names = AttributeNames(path);
  if (!names) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = 0; at < names->size();) {
    const size_t end = std::min(names->find('\0', at), names->size());
    std::string name = names->substr(at, end - at);
    at = end + 1;
    std::optional<std::string> value = AttributeValue(path, name);
    if (!value) return std::nullopt;
    out.emplace_back(std::move(name), std::move(*value));
  }
  return out;
}

// The new file takes the old one's attributes. One it got from its folder (a default ACL)
// that the old file did not have goes, so the new file opens to no one the old did not.
bool CopyAttributes(int fd, const std::string& from) {
  const auto attributes = Attributes(from);
  if (!attributes) return false;
  constexpr const char* kAcl = "system.posix_acl_access";
  bool oldHasAcl = false;
  for (const auto& [name, value] : *attributes) {
    oldHasAcl = oldHasAcl || name == kAcl;
    std::string mine(value.size(), '\0');
    const ssize_t got = ::fgetxattr(fd, name.c_str(), mine.data(), mine.size());
    if (got == static_cast<ssize_t>(value.size()) && mine == value) continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return oldHasAcl || ::fremovexattr(fd, kAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// A rewrite keeps the permission bits of the file it replaces, so a private file stays private,
// and its attributes, group and owner, so no one gains or loses access by it; a new file keeps
// the mode it was created with. Never the set-id bits: new content is not what the owner
// vouched for. The owner goes last: once it is another's, this process may change no more.
WriteResult CarryOver(int fd, const std::string& from, Ownership ownership) {
  struct stat old {};
  if (::stat(from.c_str(), &old) != 0)
    return errno == ENOENT ? WriteResult::Written : WriteResult::Failed;
  const bool keep = ownership == Ownership::Keep;
  const WriteResult notKept = keep ? WriteResult::NotKept : WriteResult::Failed;
  if (::fchmod(fd, old.st_mode & 0777) != 0) return WriteResult::Failed;
  if (!CopyAttributes(fd, from)) return notKept;
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return WriteResult::Failed;
  if (mine.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    if (keep) return notKept;
    if (::fchmod(fd, old.st_mode & 0707) != 0) return WriteResult::Failed;
  }
  if (keep && mine.st_uid != old.st_uid && ::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0)
    return notKept;
  return WriteResult::Written;
}

}  // namespace

// A file with no write bit at all was made read-only by its owner, and that holds for root too,
// whom the permission check always lets through.
bool MayReplace(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool CreateTempFile(const std::string& temp) {
  const int fd = CreateTemp(temp, "");
  return fd >= 0 && ::close(fd) == 0;
}

bool WriteAtomic(const std::string& path, const uint8_t* data, size_t size) {
  AtomicFileWriter file(path);
  return file.Append(data, size) && file.Commit();
}

WriteResult WriteAtomicLike(const std::string& path, const std::string& like, Ownership ownership,
                            const uint8_t* data, size_t size) {
  AtomicFileWriter file(path, like, ownership);
  if (file.Append(data, size) && file.Commit()) return WriteResult::Written;
  return file.result();
}

AtomicFileWriter::AtomicFileWriter(std::string path, std::string like, Ownership ownership)
    : path_(std::move(path)),
      like_(like.empty() ? path_ : std::move(like)),
      ownership_(ownership),
      temp_(TempNameFor(path_, ::getpid())),
      file_(CreateTemp(temp_, like_), 0) {
  if (!file_) Fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
  // Uncommitted: the handle closes the file, and the temporary name goes.
  if (file_) ::unlink(temp_.c_str());
}

// Keeps the reason of the first failure: later steps (a close, an unlink) change errno.
bool AtomicFileWriter::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  failed_ = true;
  return false;
}

bool AtomicFileWriter::Append(const uint8_t* data, size_t size) {
  if (!file_ || failed_) return Fail(EIO);
  errno = 0;
  return WriteFully(file_.fd(), data, size) || Fail(errno);
}

bool AtomicFileWriter::WriteAt(uint64_t offset, const uint8_t* data, size_t size) {
  if (!file_ || failed_) return Fail(EIO);
  for (size_t done = 0; done < size;) {
    errno = 0;
    const ssize_t n =
        ::pwrite(file_.fd(), data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(errno);
    done += static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  result_ = WriteResult::Failed;
  if (!file_) return false;
  errno = 0;
  const WriteResult carried =
      failed_ ? WriteResult::Failed : CarryOver(file_.fd(), like_, ownership_);
  const bool written = carried == WriteResult::Written && ::fsync(file_.fd()) == 0;
  // A failed close can report a write the disk did not take.
  const bool closed = ::close(file_.release()) == 0;
  // The rename needs only the folder's permission: it would go around a file's own.
  const bool kept = written && closed && !MayReplace(path_);
  if (!written || !closed || kept || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int error = kept ? EACCES : errno;
    Fail(error);
    ::unlink(temp_.c_str());
    errno = error;
    if (carried == WriteResult::NotKept) result_ = carried;
    return false;
  }
  result_ = WriteResult::Written;
  // Make the rename itself durable.
  const size_t slash = path_.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : path_.substr(0, slash == 0 ? 1 : slash);
  const FileHandle d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), 0);
  if (d) ::fsync(d.fd());
  return true;
}

bool WriteInPlace(const std::string& path, const uint8_t* data, size_t size) {
  const FileHandle f(
      ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), 0);
  struct stat st {};
  if (!f || ::fstat(f.fd(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(f.fd(), data + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return ::ftruncate(f.fd(), static_cast<off_t>(size)) == 0 && ::fsync(f.fd()) == 0;
}

bool WriteAtomicIfChanged(const std::string& path, const Bytes& bytes) {
  if (ReadAll(path, bytes.size()) == bytes) return true;
  return WriteAtomic(path, bytes);
}

namespace {

// The name a temporary file stands for and its writer's process id, from a name ending in
// the temporary mark and digits.
std::optional<std::pair<std::string_view, long>> TempOwner(std::string_view name) {
  const size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view digits = name.substr(mark + kTempMark.size());
  long pid = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || pid <= 0)
    return std::nullopt;
  return std::pair{name.substr(0, mark), pid};
}

bool Running(long pid) {
  return pid == ::getpid() ? false : ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int RemoveStaleTemps(const std::string& folder,
                     const std::function<bool(std::string_view name)>& ours) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return 0;
  int removed = 0;
  while (dirent* e = readdir(dir.get())) {
    const auto temp = TempOwner(e->d_name);
    if (!temp || !ours(temp->first) || Running(temp->second)) continue;
    struct stat st {};
    if (::fstatat(dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The writer creates its temporary file as a regular file of its own user.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::unlinkat(dirfd(dir.get()), e->d_name, 0) == 0) ++removed;
  }
  return removed;
}

std::string ProgramFolder() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace qrl::files
