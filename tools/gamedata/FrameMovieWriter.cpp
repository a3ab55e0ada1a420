/*
 * Serialises a movie record into one block: a header, five parallel tables indexed by frame, the
 * pictures, then the soundtrack. Header and tables are sized first and the rest is appended, so
 * the block's current length is the next item's offset.
 */
#include "tools/gamedata/FrameMovieWriter.h"

namespace qrl::gamedata {
namespace {

void PutLe(Bytes& out, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

Bytes WriteFrameMovie(const MovieRecord& record) {
  const size_t n = record.frames.size();
  // Three 2-byte and two 4-byte columns make 14 bytes a frame: two frames put the tables at 24,
  // 28, 32, 36 and 44, the first picture at 52.
  Bytes out(kMovieTablesAt + 14 * n);
  PutLe(out, kMovieCountAt, static_cast<uint32_t>(n), 4);
  PutLe(out, kMoviePeriodAt, static_cast<uint32_t>(record.period), 4);
  PutLe(out, kMovieWidthAt, static_cast<uint32_t>(record.width), 4);
  PutLe(out, kMovieHeightAt, static_cast<uint32_t>(record.height), 4);
  const size_t xs = kMovieTablesAt + 2 * n, ys = xs + 2 * n, offsets = ys + 2 * n,
               sizes = offsets + 4 * n;
  for (size_t i = 0; i < n; ++i) {
    const MovieFrame& f = record.frames[i];
    PutLe(out, kMovieTablesAt + 2 * i, static_cast<uint16_t>(f.kind), 2);
    PutLe(out, xs + 2 * i, static_cast<uint16_t>(f.x), 2);
    PutLe(out, ys + 2 * i, static_cast<uint16_t>(f.y), 2);
    // Taken before the insert below moves the end.
    PutLe(out, offsets + 4 * i, static_cast<uint32_t>(out.size()), 4);
    PutLe(out, sizes + 4 * i, static_cast<uint32_t>(f.picture.size()), 4);
    out.insert(out.end(), f.picture.begin(), f.picture.end());
  }
  if (!record.soundtrack.empty()) {
    PutLe(out, kMovieSoundSizeAt, static_cast<uint32_t>(record.soundtrack.size()), 4);
    PutLe(out, kMovieSoundOffsetAt, static_cast<uint32_t>(out.size()), 4);
    out.insert(out.end(), record.soundtrack.begin(), record.soundtrack.end());
  }
  return out;
}

}  // namespace qrl::gamedata
