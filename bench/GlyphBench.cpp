// Glyph drawing: one glyph from the cache and from the font, and a whole message page.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/GlyphSource.h"
#include "platform/TextCodec.h"
#include "stage/Glyphs.h"
#include "stage/MessageDrawing.h"

namespace qrl {
namespace {

FreeTypeGlyphSource& Source() {
  static FreeTypeGlyphSource source;
  return source;
}

void InitRenderer(GlyphRenderer& glyphs) {
  glyphs.Init(Source(), {"IPAGothic", 22, false});
  glyphs.ResetGlyphCache("", Bitmap());
  glyphs.SelectTextColor(0, kWhiteColor);
}

void BM_GlyphCached(benchmark::State& state) {
  GlyphRenderer glyphs;
  InitRenderer(glyphs);
  Bitmap screen(800, 600);
  for (auto _ : state) {
    glyphs.PrepareCharGlyph("\x82\xA0");  // あ, rendered ahead at reset
    glyphs.DrawGlyph(screen, 400, 300);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_GlyphCached);

// A full cache: each new character comes from the font at every use.
void BM_GlyphUncached(benchmark::State& state) {
  GlyphRenderer glyphs;
  InitRenderer(glyphs);
  for (uint32_t code = 0x8940; glyphs.cacheCount() < GlyphRenderer::kCacheCapacity; ++code)
    glyphs.RenderGlyph(code);
  Bitmap screen(800, 600);
  // Two characters far past the filled codes; alternating defeats the source's last-glyph memo.
  const char* kanji[] = {"\x96\xBE", "\x9E\x40"};
  int i = 0;
  for (auto _ : state) {
    glyphs.PrepareCharGlyph(kanji[i ^= 1]);
    glyphs.DrawGlyph(screen, 400, 300);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_GlyphUncached);

// 3 rows of 26 full-width characters, each shown on the paint box, as a redraw of the page.
struct PageSetup {
  std::array<uint8_t, 2000> chars{};
  std::array<uint8_t, 2000> colors{};
  TextPageLayout layout{false, 60, 420, 12, 30, 52, 4};
  PageSetup() {
    const std::string text = Utf8ToCp932(
        "春の夕暮れ、古い駅舎の窓から見える山並みは静かに色を変えていった。遠くで汽笛が鳴り響き、旅"
        "人たちは"
        "それぞれの行き先を思い浮かべながら、冷めた茶を手に黙って座っていた。");
    for (int row = 1; row <= 3; ++row) {
      for (int col = 0; col < 52; ++col) {
        chars[static_cast<size_t>(row * 100 + col)] =
            static_cast<uint8_t>(text[static_cast<size_t>((row - 1) * 52 + col)]);
      }
    }
  }
  TextGridView view() const { return {chars, colors, false}; }
};

void BM_PageCached(benchmark::State& state) {
  GlyphRenderer glyphs;
  InitRenderer(glyphs);
  PageSetup page;
  Bitmap screen(800, 600);
  PaintSurface pb;
  ScreenTargets targets{screen, &pb};
  const int32_t defaultColor = kWhiteColor;
  for (auto _ : state) {
    RedrawMessageText(glyphs, page.layout, page.view(), defaultColor, nullptr, targets);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_PageCached)->Unit(benchmark::kMicrosecond);

// The same page with none of its kanji in the cache yet.
void BM_PageUncached(benchmark::State& state) {
  GlyphRenderer glyphs;
  InitRenderer(glyphs);
  PageSetup page;
  Bitmap screen(800, 600);
  PaintSurface pb;
  ScreenTargets targets{screen, &pb};
  const int32_t defaultColor = kWhiteColor;
  for (auto _ : state) {
    state.PauseTiming();
    glyphs.ResetGlyphCache("", Bitmap());
    (void)glyphs.cacheCount();  // the common characters are rendered before the page
    state.ResumeTiming();
    RedrawMessageText(glyphs, page.layout, page.view(), defaultColor, nullptr, targets);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_PageUncached)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qrl
