/*
 * Positioned reads from an open file or from memory: a request is filled completely or reported as
 * failed, and no read position is kept between calls.
 */
#include "stage/sound/SoundSource.h"

#include <unistd.h>

#include <cstring>

namespace qrl {

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
  files::FileHandle f = files::OpenForReading(path);
  if (!f) return nullptr;
  auto source = std::make_unique<FileSource>();
  source->file_ = std::move(f);
  return source;
}

bool FileSource::ReadAt(uint64_t offset, uint8_t* out, size_t n) {
  // Testing offset first keeps the subtraction from wrapping; offset + n could overflow and pass.
  if (offset > Size() || n > Size() - offset) return false;
  size_t done = 0;
  while (done < n) {
    // pread may return fewer bytes than asked, hence the loop.
    const ssize_t got = pread(file_.fd(), out + done, n - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool MemorySource::ReadAt(uint64_t offset, uint8_t* out, size_t n) {
  if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
  if (n) std::memcpy(out, bytes_.data() + offset, n);
  return true;
}

}  // namespace qrl
