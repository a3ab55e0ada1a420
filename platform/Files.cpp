#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace qrl::files {
namespace {

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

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

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<Bytes> ReadRange(const std::string& path, uint64_t offset, uint64_t size) {
  FdCloser f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto fileSize = static_cast<uint64_t>(st.st_size);
  if (offset > fileSize || size > fileSize - offset) return std::nullopt;
  Bytes out(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(f.fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  return out;
}

std::optional<Bytes> ReadAll(const std::string& path) {
  const auto size = FileSize(path);
  if (!size) return std::nullopt;
  return ReadRange(path, 0, *size);
}

bool WriteAtomic(const std::string& path, const uint8_t* data, size_t size) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    FdCloser f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (f.fd < 0) return false;
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(f.fd, data + done, size - done);
      if (n <= 0) {
        ::unlink(temp.c_str());
        return false;
      }
      done += static_cast<size_t>(n);
    }
    if (::fsync(f.fd) != 0) {
      ::unlink(temp.c_str());
      return false;
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  FdCloser d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
  return true;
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
