// Reading a frame-sequence movie record and the argument text of its commands. The record
// comes from game data, so every count, offset and size is checked against its entry.
#include <algorithm>

#include "stage/FrameMovie.h"

namespace qrl {
namespace {

int32_t ReadI32(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 |
                              uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24);
}
int16_t ReadI16(std::span<const uint8_t> b, size_t at) {
  return static_cast<int16_t>(uint16_t{b[at]} | uint16_t{b[at + 1]} << 8);
}

// Whether `size` bytes at `offset` (both read as signed) lie inside an entry of `total` bytes.
bool InsideEntry(int32_t offset, int32_t size, size_t total) {
  return offset >= 0 && size >= 0 &&
         static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) <= total;
}

int LeadingNumber(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(value * 10 + (c - '0'), 1000000);
  }
  return value;
}

}  // namespace

std::optional<TFrameMovie> ParseFrameMovie(std::span<const uint8_t> entry) {
  if (entry.size() < TFrameMovie::kHeaderSize) return std::nullopt;
  const int32_t n = ReadI32(entry, 0);
  const int32_t period = ReadI32(entry, 4);
  if (n < 1 || period < 1 || period > TFrameMovie::kMaxPeriod) return std::nullopt;
  const uint64_t tablesEnd = TFrameMovie::kHeaderSize + 14 * static_cast<uint64_t>(n);
  if (tablesEnd > entry.size()) return std::nullopt;
  TFrameMovie m;
  m.period = period;
  m.width = ReadI32(entry, 8);
  m.height = ReadI32(entry, 12);
  const int32_t soundSize = ReadI32(entry, 16), soundOffset = ReadI32(entry, 20);
  if (soundSize != 0) {
    if (!InsideEntry(soundOffset, soundSize, entry.size())) return std::nullopt;
    m.soundSize = static_cast<uint32_t>(soundSize);
    m.soundOffset = static_cast<uint32_t>(soundOffset);
  }
  const size_t count = static_cast<size_t>(n);
  m.kind.resize(count);
  m.x.resize(count);
  m.y.resize(count);
  m.offset.resize(count);
  m.size.resize(count);
  const size_t kinds = TFrameMovie::kHeaderSize, xs = kinds + 2 * count, ys = xs + 2 * count;
  const size_t offsets = ys + 2 * count, sizes = offsets + 4 * count;
  for (size_t i = 0; i < count; ++i) {
    const int16_t kind = ReadI16(entry, kinds + 2 * i);
    if (kind < 0 || kind > 2) return std::nullopt;
    m.kind[i] = static_cast<FrameKind>(kind);
    m.x[i] = ReadI16(entry, xs + 2 * i);
    m.y[i] = ReadI16(entry, ys + 2 * i);
    const int32_t offset = ReadI32(entry, offsets + 4 * i), size = ReadI32(entry, sizes + 4 * i);
    if (InsideEntry(offset, size, entry.size())) {
      m.offset[i] = static_cast<uint32_t>(offset);
      m.size[i] = static_cast<uint32_t>(size);
    } else if (m.kind[i] != FrameKind::None) {
      return std::nullopt;  // a frame with a picture must find it inside the entry
    }
    // A frame without a new picture may leave its data fields unset; it then has no data.
  }
  return m;
}

FrameMovieArguments ParseFrameMovieArguments(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string_view> fields;
  while (fields.size() < 4) {
    const size_t end = text.find_first_of(", ");
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  const auto field = [&](size_t i) { return fields[std::min(i, fields.size() - 1)]; };
  FrameMovieArguments a;
  a.name = std::string(field(0));
  a.x = LeadingNumber(field(1));
  a.y = LeadingNumber(field(2));
  a.skippable = std::string(field(3));
  return a;
}

int64_t ScaledPeriodMicros(int32_t code) {
  if (code == 33) return 33333;
  if (code == 15) return 66666;
  return int64_t{code} * 1000;
}

}  // namespace qrl
