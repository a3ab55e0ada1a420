#pragma once
// Frame-sequence movie records: the frame tables, the frame pictures and the soundtrack in one
// archive entry.
#include <cstdint>
#include <vector>

#include "platform/Files.h"

namespace qrl::gamedata {

struct MovieFrame {
  int16_t kind = 0;  // 0 whole frame, 1 patch, 2 no new picture
  int16_t x = 0, y = 0;
  Bytes picture;  // JPEG or the engine's picture format; empty for none
};

struct MovieRecord {
  int32_t period = 33;
  int32_t width = 0, height = 0;
  std::vector<MovieFrame> frames;
  Bytes soundtrack;  // a "VIRI" sound, or empty
};

// The entry bytes: header, tables, then each picture and the soundtrack in order.
Bytes WriteFrameMovie(const MovieRecord& record);

// Byte offsets of the header fields and tables, for tests that damage a record.
inline constexpr size_t kMovieCountAt = 0, kMoviePeriodAt = 4, kMovieWidthAt = 8,
                        kMovieHeightAt = 12, kMovieSoundSizeAt = 16, kMovieSoundOffsetAt = 20,
                        kMovieTablesAt = 24;

}  // namespace qrl::gamedata
