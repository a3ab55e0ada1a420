// DecodePicture on an 800x600 picture that goes through all three stages (LZ, RLE, delta),
// beside a memcpy of the same number of bytes. Budget: at least 300 MB/s of output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "engine/resources/PictureDecoder.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl {
namespace {

// A background-like picture: gradients, flat areas and some noise.
Bitmap Background() {
  Bitmap b(800, 600);
  std::mt19937 rng(1);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      Bgr c{static_cast<uint8_t>(y * 255 / 600), static_cast<uint8_t>(60 + x / 8),
            static_cast<uint8_t>(x / 4)};
      if (x > 500 && y > 300) c = {30, 120, 200};
      if (rng() % 16 == 0) c.g = static_cast<uint8_t>(c.g + rng() % 8);
      b.setPixel(x, y, c);
    }
  }
  return b;
}

const Bytes& Entry() {
  static const Bytes entry = gamedata::EncodePicture(Background(), {true, true});
  return entry;
}

void BM_DecodePicture(benchmark::State& state) {
  const Bytes& entry = Entry();
  Bitmap out;
  for (auto _ : state) {
    if (!DecodePicture(entry, out)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 600 * 3);
  state.counters["packed_bytes"] = static_cast<double>(entry.size());
}
BENCHMARK(BM_DecodePicture);

void BM_MemcpySameSize(benchmark::State& state) {
  const size_t size = 800 * 600 * 3;
  std::vector<uint8_t> src(size, 1), dst(size);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), size);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_MemcpySameSize);

}  // namespace
}  // namespace qrl
