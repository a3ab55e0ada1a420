// Movie records from arbitrary bytes: an accepted record must find every picture and its
// soundtrack inside the entry.
#include <cstddef>
#include <cstdint>

#include "stage/FrameMovie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  const auto movie = ParseFrameMovie(std::span<const uint8_t>(data, size));
  if (!movie) return 0;
  if (movie->count() < 1 || movie->period < 1) __builtin_trap();
  for (int i = 0; i < movie->count(); ++i) {
    if (uint64_t{movie->offset[i]} + movie->size[i] > size) __builtin_trap();
  }
  if (uint64_t{movie->soundOffset} + movie->soundSize > size) __builtin_trap();
  return 0;
}
