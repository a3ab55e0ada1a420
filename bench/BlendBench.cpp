// The pixel primitives on a full 800x600 picture beside a memcpy of the same bytes, and
// transition frames beside their frame period.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "stage/Blend.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "tests/support/FakePlatform.h"

namespace qrl {
namespace {

constexpr int kW = 800, kH = 600;

// Fills every byte from a generator with a fixed seed, so each run of the benchmark works on the
// same pixels and different seeds give different pictures. Only the low 8 bits of each generated
// number are kept.
Bitmap Noise(int w, int h, unsigned seed, bool clearGroups = false) {
  Bitmap b(w, h);
  std::mt19937 gen(seed);
  for (size_t i = 0; i < b.byteSize(); ++i) b.data()[i] = static_cast<uint8_t>(gen());
  // A sprite-like mask: a third of it clear, so the transparent-group copy is exercised.
  if (clearGroups) {
    // The clear part is the left third of every row: 800 of the 2400 bytes at 800 pixels, so each
    // row gives a mask operation one long clear stretch followed by noise.
    for (int y = 0; y < h; ++y) std::memset(b.row(y), 0, b.stride() / 3);
  }
  return b;
}

// The inputs and target of one benchmark. The seeds differ so that a, b and mask are unrelated;
// only the mask has a clear part.
struct Pictures {
  Bitmap a = Noise(kW, kH, 1), b = Noise(kW, kH, 2), mask = Noise(kW, kH, 3, true), dst{kW, kH};
};

// Must be called after the timing loop, when the iteration count is final. `bytes` is what one
// iteration writes, so the throughput can be set beside that of BM_Memcpy.
void Bytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_Memcpy(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    std::memcpy(p.dst.data(), p.a.data(), p.a.byteSize());
    // Makes the compiler treat the copied bytes as read; without it the copy into a picture nobody
    // looks at could be dropped.
    benchmark::ClobberMemory();
  }
  Bytes(state, p.a.byteSize());
}
BENCHMARK(BM_Memcpy);

// Shared loop of the plain benchmarks: the pictures are built once outside the timing, then `op`
// runs once per iteration. As a template parameter the lambda can be inlined, so little is timed
// besides the primitive.
template <typename Op>
void Run(benchmark::State& state, Op op) {
  Pictures p;
  int alpha = 0;
  for (auto _ : state) {
    op(p, alpha);
    // 37 is odd, so the steps reach all 256 alpha values before repeating: 0, 37, ... 222, then
    // 259 & 0xFF = 3. A shortcut for one special alpha therefore cannot decide the result.
    alpha = (alpha + 37) & 0xFF;
    benchmark::ClobberMemory();
  }
  Bytes(state, p.dst.byteSize());
}

void BM_BlendImages(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) { BlendImages(p.a, p.b, p.dst, a); });
}
// The target is also the first source, so each pass blends b into the result of the pass before.
void BM_BlendImagesInPlace(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) { BlendImages(p.a, p.b, p.a, a); });
}
void BM_BlendRunAlpha(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) {
    // The last argument counts groups of 8 bytes, not pixels: 300 * 8 = 2400 bytes, one row of 800
    // pixels at 3 bytes each. BlendPixelsAlpha takes the pixel count kW for the same row.
    for (int y = 0; y < kH; ++y) BlendRunAlpha(p.a.row(y), p.b.row(y), p.dst.row(y), a, 300);
  });
}
void BM_BlendPixelsAlpha(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) {
    for (int y = 0; y < kH; ++y) BlendPixelsAlpha(p.a.row(y), p.b.row(y), p.dst.row(y), a, kW);
  });
}
void BM_BlendBlock(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) {
    // 100 blocks in a 10 by 10 grid with steps of 80 and 60 cover the picture once; b = 37 lands
    // at x 560, y 180.
    for (int b = 0; b < 100; ++b) BlendBlock(p.a, p.b, p.dst, 80 * (b % 10), 60 * (b / 10), a);
  });
}
void BM_MaskBlendImages(benchmark::State& s) {
  Run(s, [](Pictures& p, int) { MaskBlendImages(p.a, p.b, p.mask, p.dst); });
}
void BM_MaskBlendRun(benchmark::State& s) {
  Run(s, [](Pictures& p, int) {
    for (int y = 0; y < kH; ++y)
      MaskBlendRun(p.a.row(y), p.b.row(y), p.dst.row(y), p.mask.row(y), 300);
  });
}
void BM_MaskBlendPixels(benchmark::State& s) {
  Run(s, [](Pictures& p, int) {
    for (int y = 0; y < kH; ++y)
      MaskBlendPixels(p.a.row(y), p.b.row(y), p.dst.row(y), p.mask.row(y), kW);
  });
}
void BM_DarkenImage(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) { DarkenImage(p.a, p.dst, a); });
}
void BM_DarkenImageAbove256(benchmark::State& s) {
  // Shifts the alpha into 257..512, a range the plain DarkenImage benchmark never reaches.
  Run(s, [](Pictures& p, int a) { DarkenImage(p.a, p.dst, 257 + a); });
}
void BM_AddImages(benchmark::State& s) {
  Run(s, [](Pictures& p, int) { AddImages(p.a, p.b, p.dst); });
}
void BM_BrightenImage(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) { BrightenImage(p.a, p.dst, a); });
}
void BM_DimImage(benchmark::State& s) {
  Run(s, [](Pictures& p, int a) { DimImage(p.a, p.dst, a); });
}
void BM_DrawSpriteMasked(benchmark::State& s) {
  Run(s, [](Pictures& p, int) { DrawSpriteMasked(p.dst, p.b, p.mask, 0, 0); });
}
// The sprite holds picture and mask side by side, the mask starting at x = kW. It has its own loop
// because Run only supplies the separate pictures.
void BM_DrawSpriteRightMask(benchmark::State& s) {
  Pictures p;
  Bitmap sprite(2 * kW, kH);
  sprite.copyFrom(p.b);
  sprite.copyFrom(p.mask, kW, 0);
  for (auto _ : s) {
    DrawSpriteRightMask(p.dst, 0, sprite, 0);
    benchmark::ClobberMemory();
  }
  Bytes(s, p.dst.byteSize());
}
void BM_DrawSpriteLowerMask(benchmark::State& s) {
  Pictures p;
  // Twice the height: the picture in the upper half, the mask from row kH down.
  Bitmap sprite(kW, 2 * kH);
  sprite.copyFrom(p.b);
  sprite.copyFrom(p.mask, 0, kH);
  for (auto _ : s) {
    DrawSpriteLowerMask(p.dst, 0, 0, sprite);
    benchmark::ClobberMemory();
  }
  Bytes(s, p.dst.byteSize());
}
BENCHMARK(BM_BlendImages);
BENCHMARK(BM_BlendImagesInPlace);
BENCHMARK(BM_BlendRunAlpha);
BENCHMARK(BM_BlendPixelsAlpha);
BENCHMARK(BM_BlendBlock);
BENCHMARK(BM_MaskBlendImages);
BENCHMARK(BM_MaskBlendRun);
BENCHMARK(BM_MaskBlendPixels);
BENCHMARK(BM_DarkenImage);
BENCHMARK(BM_DarkenImageAbove256);
BENCHMARK(BM_AddImages);
BENCHMARK(BM_BrightenImage);
BENCHMARK(BM_DimImage);
BENCHMARK(BM_DrawSpriteMasked);
BENCHMARK(BM_DrawSpriteRightMask);
BENCHMARK(BM_DrawSpriteLowerMask);

// Each primitive timed back-to-back with a memcpy of the bytes it writes, pair by pair, so
// both halves see the same load on a shared machine. "ratio" is the median of the per-pair
// ratios primitive / memcpy (budget: at most 2.5); the reported time is the primitive's.
struct PairPictures : Pictures {
  // The combined sprites for the right-mask and lower-mask operations. The base class is built
  // first, so b and mask are already filled when the constructor copies them.
  Bitmap right{2 * kW, kH}, lower{kW, 2 * kH};
  PairPictures() {
    right.copyFrom(b);
    right.copyFrom(mask, kW, 0);
    lower.copyFrom(b);
    lower.copyFrom(mask, 0, kH);
  }
};

using PairOp = void (*)(PairPictures&, int alpha);

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_Paired(benchmark::State& state, PairOp op) {
  using Clock = std::chrono::steady_clock;
  PairPictures p;
  // The memcpy gets its own target, so it leaves the operation's dst alone.
  Bitmap copy(kW, kH);
  std::vector<double> ratios;
  int alpha = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memcpy(copy.data(), p.a.data(), copy.byteSize());
    // Keeps the copy's writes ahead of the clock reading t1, so they are not counted in the
    // primitive's half.
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    op(p, alpha);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    alpha = (alpha + 37) & 0xFF;
    // Reports the primitive's half only. It takes effect because RegisterPairs asks for manual
    // time.
    state.SetIterationTime(Seconds(t2 - t1));
    // 250 us against a copy of 100 us gives 2.5. The vector grows after t2, outside both halves.
    ratios.push_back(Seconds(t2 - t1) / Seconds(t1 - t0));
  }
  // The middle element: index 2 of 5 ratios, and the upper of the two middle ones for an even
  // count. nth_element puts the right value there without sorting the rest.
  auto mid = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
  std::nth_element(ratios.begin(), mid, ratios.end());
  // With no iterations the vector is empty and mid is its end, which must not be read.
  if (mid != ratios.end()) state.counters["ratio"] = *mid;
  Bytes(state, p.dst.byteSize());
}

// Every operation writes the whole 800x600 dst (or dst in place of a).
void PairBlendImages(PairPictures& p, int a) {
  BlendImages(p.a, p.b, p.dst, a);
}
void PairBlendImagesInPlace(PairPictures& p, int a) {
  BlendImages(p.a, p.b, p.a, a);
}
void PairBlendRunAlpha(PairPictures& p, int a) {
  for (int y = 0; y < kH; ++y) BlendRunAlpha(p.a.row(y), p.b.row(y), p.dst.row(y), a, 300);
}
void PairBlendPixelsAlpha(PairPictures& p, int a) {
  for (int y = 0; y < kH; ++y) BlendPixelsAlpha(p.a.row(y), p.b.row(y), p.dst.row(y), a, kW);
}
void PairBlendBlock(PairPictures& p, int a) {
  for (int b = 0; b < 100; ++b) BlendBlock(p.a, p.b, p.dst, 80 * (b % 10), 60 * (b / 10), a);
}
void PairMaskBlendImages(PairPictures& p, int) {
  MaskBlendImages(p.a, p.b, p.mask, p.dst);
}
void PairMaskBlendRun(PairPictures& p, int) {
  for (int y = 0; y < kH; ++y)
    MaskBlendRun(p.a.row(y), p.b.row(y), p.dst.row(y), p.mask.row(y), 300);
}
void PairMaskBlendPixels(PairPictures& p, int) {
  for (int y = 0; y < kH; ++y)
    MaskBlendPixels(p.a.row(y), p.b.row(y), p.dst.row(y), p.mask.row(y), kW);
}
void PairBlendMaskedArea(PairPictures& p, int) {
  BlendMaskedArea({p.dst, 0, 0, p.a, 0, 0, p.b, 0, 0, p.mask, 0, 0}, kW, kH);
}
void PairBlendMaskedAreaPixels(PairPictures& p, int) {
  // Same area and pictures as PairBlendMaskedArea; only the final flag differs.
  BlendMaskedArea({p.dst, 0, 0, p.a, 0, 0, p.b, 0, 0, p.mask, 0, 0}, kW, kH, true);
}
void PairDarkenImage(PairPictures& p, int a) {
  DarkenImage(p.a, p.dst, a);
}
void PairDarkenImageAbove256(PairPictures& p, int a) {
  DarkenImage(p.a, p.dst, 257 + a);
}
void PairAddImages(PairPictures& p, int) {
  AddImages(p.a, p.b, p.dst);
}
void PairBrightenImage(PairPictures& p, int a) {
  BrightenImage(p.a, p.dst, a);
}
void PairDimImage(PairPictures& p, int a) {
  DimImage(p.a, p.dst, a);
}
void PairDrawSpriteMasked(PairPictures& p, int) {
  DrawSpriteMasked(p.dst, p.b, p.mask, 0, 0);
}
void PairDrawSpriteRightMask(PairPictures& p, int) {
  DrawSpriteRightMask(p.dst, 0, p.right, 0);
}
void PairDrawSpriteLowerMask(PairPictures& p, int) {
  benchmark::DoNotOptimize(DrawSpriteLowerMask(p.dst, 0, 0, p.lower));
}

// Registers BM_Paired once per table row, passing the operation as its extra argument; the first
// shows up as "BM_Paired/BlendImages". A new operation needs a function and a row here.
void RegisterPairs() {
  const std::pair<const char*, PairOp> ops[] = {
      {"BlendImages", PairBlendImages},
      {"BlendImagesInPlace", PairBlendImagesInPlace},
      {"BlendRunAlpha", PairBlendRunAlpha},
      {"BlendPixelsAlpha", PairBlendPixelsAlpha},
      {"BlendBlock", PairBlendBlock},
      {"MaskBlendImages", PairMaskBlendImages},
      {"MaskBlendRun", PairMaskBlendRun},
      {"MaskBlendPixels", PairMaskBlendPixels},
      {"BlendMaskedArea", PairBlendMaskedArea},
      {"BlendMaskedAreaPixels", PairBlendMaskedAreaPixels},
      {"DarkenImage", PairDarkenImage},
      {"DarkenImageAbove256", PairDarkenImageAbove256},
      {"AddImages", PairAddImages},
      {"BrightenImage", PairBrightenImage},
      {"DimImage", PairDimImage},
      {"DrawSpriteMasked", PairDrawSpriteMasked},
      {"DrawSpriteRightMask", PairDrawSpriteRightMask},
      {"DrawSpriteLowerMask", PairDrawSpriteLowerMask},
  };
  for (const auto& [name, op] : ops)
    benchmark::RegisterBenchmark((std::string("BM_Paired/") + name).c_str(), BM_Paired, op)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}
// The comma expression runs the registration during static initialization, before main, as the
// BENCHMARK macros do. Nothing reads the constant.
[[maybe_unused]] const bool kPairsRegistered = (RegisterPairs(), true);

// A whole transition on a clock whose sleeps take no time: the drawing cost of one frame
// (frame_time), to set beside the frame period at the default speed.
struct Bench {
  test::FakePlatform fakes{"/nonexistent/qrl-bench", "/nonexistent/qrl-bench/registry.ini"};
  // Declared after fakes because it is built from fakes.platform and must be destroyed first.
  Engine engine{fakes.platform};
};

void BM_TransitionFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Bench b;
  b.engine.stage.PreviousScreen = Noise(kW, kH, 4);
  b.engine.stage.ScreenImage = Noise(kW, kH, 5);
  b.engine.stage.WipeMask = Noise(kW, kH, 6);
  int64_t frames = 0;
  for (auto _ : state) {
    // The frames of a transition are counted as the growth of the paint box's present count.
    const int before = b.engine.PB.presentCount();
    b.engine.stage.transitions.RunTransition(n);
    frames += b.engine.PB.presentCount() - before;
  }
  // A rate is frames per second; inverted it is seconds per frame, so 60 frames in 0.3 s show as 5
  // ms.
  state.counters["frame_time"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransitionFrame)->DenseRange(1, 22)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qrl
