#pragma once
// Where a stream's coded bytes come from: an archive file (music), the open movie archive
// (movie sound), or memory (tests). Reads are positioned, so several readers can share one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Files.h"

namespace qrl {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads exactly `n` bytes at `offset`; false on a short read.
  [[nodiscard]] virtual bool ReadAt(uint64_t offset, uint8_t* out, size_t n) = 0;
  virtual uint64_t Size() const = 0;
};

class FileSource final : public ByteSource {
 public:
  // nullptr when the file does not open.
  static std::unique_ptr<FileSource> Open(const std::string& path);
  [[nodiscard]] bool ReadAt(uint64_t offset, uint8_t* out, size_t n) override;
  uint64_t Size() const override { return file_.size(); }

 private:
  files::FileHandle file_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}
  [[nodiscard]] bool ReadAt(uint64_t offset, uint8_t* out, size_t n) override;
  uint64_t Size() const override { return bytes_.size(); }
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace qrl
