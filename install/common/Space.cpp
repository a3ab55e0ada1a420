/*
 * Sums the sizes of the files an install would copy and measures the room on the target's file
 * system, rounding the need up and the room down so neither flatters the fit.
 */
#include "install/common/Space.h"

#include <sys/statvfs.h>

#include "platform/Files.h"

namespace qrl {

int64_t GetSourceFileSize(const std::string& path) {
  const files::FileHandle f = files::OpenForReading(path);
  return f ? static_cast<int64_t>(f.size()) : -1;
}

int64_t RequiredSpaceMB(const std::string& sourceFolder, const ComponentChoice& groups) {
  uint64_t bytes = 0;
  const auto count = [&](const ComponentArchive& file) {
    const int64_t size = GetSourceFileSize(files::Resolve(sourceFolder, file.name));
    if (size > 0) bytes += static_cast<uint64_t>(size);
  };
  const auto all = ComponentArchives();
  for (size_t g = 0; g < all.size(); ++g) {
    if (!groups[g]) continue;
    for (const ComponentArchive& a : all[g].archives) count(a);
  }
  for (const ComponentArchive& f : CoreFiles()) count(f);
  constexpr uint64_t kMB = uint64_t{1} << 20;
  // 1 byte gives 1 MB, 1048577 bytes give 2, and 0 stays 0.
  return static_cast<int64_t>((bytes + kMB - 1) / kMB);
}

int64_t FreeSpaceMB(const std::string& target) {
  if (target.empty() || target.front() != '/') return -1;
  std::string folder = target;
  for (;;) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0) {
      return static_cast<int64_t>((static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize) >> 20);
    }
    if (folder == "/") return -1;
    const size_t slash = folder.find_last_of('/');
    // "/a/b" is retried as "/a", then "/"; without the zero case the path would become empty and
    // the loop would never end.
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}

}  // namespace qrl
