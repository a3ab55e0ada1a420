// Archive indexes: the two on-disk layouts, lookups and entry reads.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/resources/Archives.h"
#include "platform/TextCodec.h"

namespace qrl {
namespace {

constexpr uint64_t kScriptNameWidth = 56;
// No game's index comes near this; a larger one (a huge or sparse file read as an archive)
// is refused rather than read.
constexpr uint64_t kMaxIndexSize = uint64_t{16} << 20;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct RecordShape {
  uint64_t headerSize;  // bytes before the first record
  uint64_t nameWidth;
  uint64_t count;
  uint64_t recordSize() const { return nameWidth + 8; }
  uint64_t indexSize() const { return headerSize + count * recordSize(); }
};

// The shape of the index from its first bytes, or nullopt when it cannot fit the file.
std::optional<RecordShape> ReadShape(std::span<const uint8_t> head, uint64_t fileSize,
                                     IndexLayout layout) {
  RecordShape shape{};
  if (layout == IndexLayout::Script) {
    if (head.size() < 4) return std::nullopt;
    shape = {4, kScriptNameWidth, ReadU32(head.data())};
  } else {
    if (head.size() < 8) return std::nullopt;
    shape = {8, ReadU32(head.data() + 4), ReadU32(head.data())};
  }
  // Count and width are below 2^32 each, so the product cannot overflow 64 bits.
  if (shape.count > INT32_MAX || shape.nameWidth > INT32_MAX) return std::nullopt;
  if (shape.indexSize() > fileSize || shape.indexSize() > kMaxIndexSize) return std::nullopt;
  return shape;
}

}  // namespace

IndexLayout LayoutForArchiveName(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  return UpperCp932(fileName).starts_with("ZV_DATA") ? IndexLayout::Script : IndexLayout::Resource;
}

std::optional<TArchiveIndex> ParseArchiveIndex(std::span<const uint8_t> head, uint64_t fileSize,
                                               IndexLayout layout) {
  const auto shape = ReadShape(head, fileSize, layout);
  if (!shape || shape->indexSize() > head.size()) return std::nullopt;
  TArchiveIndex index;
  const auto count = static_cast<size_t>(shape->count);
  index.count = static_cast<int>(count);
  index.nameWidth = static_cast<int>(shape->nameWidth);
  index.names.reserve(count);
  index.offsets.reserve(count);
  index.sizes.reserve(count);
  index.lookup.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const uint8_t* record = head.data() + shape->headerSize + k * shape->recordSize();
    const auto* name = reinterpret_cast<const char*>(record);
    const size_t length = strnlen(name, shape->nameWidth);
    // A name that fills its field has no end: the entry is kept (entry numbers stay) but
    // cannot be found.
    const bool ended = length < shape->nameWidth;
    index.names.push_back(ended ? UpperCp932(std::string_view(name, length)) : std::string());
    index.offsets.push_back(ReadU32(record + shape->nameWidth));
    index.sizes.push_back(ReadU32(record + shape->nameWidth + 4));
    if (ended) index.lookup.try_emplace(index.names.back(), static_cast<int>(k));
  }
  return index;
}

std::optional<TArchiveIndex> ReadArchiveIndex(const std::string& path, IndexLayout layout) {
  const auto fileSize = files::FileSize(path);
  if (!fileSize) return std::nullopt;
  const auto header = files::ReadRange(path, 0, std::min<uint64_t>(*fileSize, 8));
  if (!header) return std::nullopt;
  const auto shape = ReadShape(*header, *fileSize, layout);
  if (!shape) return std::nullopt;
  const auto bytes = files::ReadRange(path, 0, shape->indexSize());
  if (!bytes) return std::nullopt;
  auto index = ParseArchiveIndex(*bytes, *fileSize, layout);
  if (!index) return std::nullopt;
  index->path = path;
  for (int k = 0; k < index->count; ++k) {
    const auto i = static_cast<size_t>(k);
    if (uint64_t{index->offsets[i]} + index->sizes[i] > *fileSize) index->damaged = true;
  }
  return index;
}

int TArchiveIndex::find(std::string_view upperName) const {
  const auto it = lookup.find(std::string(upperName));
  return it == lookup.end() ? -1 : it->second;
}

std::optional<Bytes> TArchiveIndex::read(int k) const {
  if (path.empty() || k < 0 || k >= count) return std::nullopt;
  const auto i = static_cast<size_t>(k);
  return files::ReadRange(path, offsets[i], sizes[i]);
}

std::optional<Bytes> ReadEntry(const TArchiveIndex& index, std::string_view name) {
  const int k = index.find(UpperCp932(name));
  if (k < 0) return std::nullopt;
  return index.read(k);
}

}  // namespace qrl
