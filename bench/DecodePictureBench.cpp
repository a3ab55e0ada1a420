// DecodePicture on an 800x600 picture that goes through all three stages (LZ, RLE, delta),
// beside libjpeg-turbo decoding the same picture (through the engine's JPEG loader) and a
// memcpy of the same number of bytes. Budget: at least as fast as the JPEG decode.
#include <benchmark/benchmark.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/resources/JpegLoader.h"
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

// The same picture as a JPEG of quality 90, 4:2:0, as a paint program saves it.
Bytes JpegOf(const Bitmap& b) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(b.width());
  c.image_height = static_cast<JDIMENSION>(b.height());
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(b.row(static_cast<int>(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

void BM_DecodeJpegSamePicture(benchmark::State& state) {
  static const Bytes jpeg = JpegOf(Background());
  Bitmap out;
  for (auto _ : state) {
    if (!DecodeJpeg(jpeg, out)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 600 * 3);
  state.counters["packed_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_DecodeJpegSamePicture);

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
