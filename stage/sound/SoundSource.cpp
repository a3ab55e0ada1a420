#include "stage/sound/SoundSource.h"

#include <unistd.h>

#include <cstring>

namespace qrl {

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  auto source = std::make_unique<FileSource>();
  source->file_.reset(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return nullptr;
  const long size = std::ftell(f);
  if (size < 0) return nullptr;
  source->size_ = static_cast<uint64_t>(size);
  return source;
}

bool FileSource::ReadAt(uint64_t offset, uint8_t* out, size_t n) {
  if (offset > size_ || n > size_ - offset) return false;
  const int fd = fileno(file_.get());
  size_t done = 0;
  while (done < n) {
    const ssize_t got = pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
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
