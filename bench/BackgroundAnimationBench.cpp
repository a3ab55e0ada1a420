// The background animation: one idle step, one screen rebuild that puts the window and a full
// page of text into every frame, and building 32 OFS frames. The pass they share is 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/support/FakePlatform.h"

namespace qrl {
namespace {

// The demo's window (760x160 at 20, 420) with three rows of 28 full-width characters.
struct Bench {
  test::FakePlatform fakes{"/nonexistent/qrl-bench", "/nonexistent/qrl-bench/registry.ini"};
  Engine e{fakes.platform};

  Bench() {
    auto& l = e.config.LayoutValues;
    l[lv::TXW_OFS_X] = 20;
    l[lv::TXW_OFS_Y] = 420;
    l[lv::TXW_SIZE_X] = 760;
    l[lv::TXW_SIZE_Y] = 160;
    l[lv::TX_OFS_X] = 30;
    l[lv::TX_OFS_Y] = 14;
    l[lv::TX_PITCH_X] = 12;
    l[lv::TX_PITCH_Y] = 34;
    l[lv::MOJI_MAX_X] = 56;
    l[lv::MOJI_MAX_Y] = 4;
    Stage& s = e.stage;
    s.scene.CreateLayers();
    s.messageWindow.CreateWindowLayers();
    s.messageWindow.WindowSkin.fillRect({0, 0, 760, 160}, {60, 40, 30});
    s.messageWindow.WindowSkin.fillRect({0, 160, 760, 160}, {160, 160, 160});
    InitGlyphRenderer(e);
    s.quickButtons.LoadQuickButtons();
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        s.SceneImage.setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
    s.ScreenImage.copyFrom(s.SceneImage);
    e.stage.messageWindow.SetWindowShown(true);
    auto& page = e.script.messagePage;
    for (int row = 1; row <= 3; ++row)
      for (int col = 0; col < 56; col += 2) {
        page.TextGrid.Put(row, col, '\x82', 0);
        page.TextGrid.Put(row, col + 1, static_cast<char>(0xA0 + col / 2), 0);
      }
    page.TextGridEmpty = 0;
  }
};

std::string OffsetFrames(int n) {
  std::string args = "OFS,1";
  for (int k = 0; k < n; ++k) args += ",64," + std::to_string(k % 8) + "," + std::to_string(k / 8);
  return args;
}

// One idle step: the next frame (window and text already in it) onto the paint box.
void BM_BgAnimStep(benchmark::State& state) {
  Bench b;
  b.e.stage.backgroundAnimation.RunBgAnim(OffsetFrames(3));
  for (auto _ : state) {
    ++b.e.run.IdlePassCount;
    b.e.stage.backgroundAnimation.StepBackgroundAnimation();
    benchmark::DoNotOptimize(b.e.PB.picture().data());
  }
}
BENCHMARK(BM_BgAnimStep)->Unit(benchmark::kMicrosecond);

// A screen rebuild while 3 frames run: each frame's window area cleaned, the window blended
// in and the full page of text drawn into it.
void BM_BgAnimWindowAndPage(benchmark::State& state) {
  Bench b;
  b.e.stage.backgroundAnimation.RunBgAnim(OffsetFrames(3));
  for (auto _ : state) {
    b.e.stage.scene.ComposeScreen();
    benchmark::DoNotOptimize(b.e.stage.ScreenImage.data());
  }
}
BENCHMARK(BM_BgAnimWindowAndPage)->Unit(benchmark::kMillisecond);

// "bg_anim OFS" with 32 frames, the window and the page drawn into each.
void BM_BgAnimBuild32Offsets(benchmark::State& state) {
  Bench b;
  const std::string args = OffsetFrames(32);
  for (auto _ : state) {
    b.e.stage.backgroundAnimation.RunBgAnim(args);
    benchmark::DoNotOptimize(b.e.stage.backgroundAnimation.BgAnim.frames[31].data());
  }
}
BENCHMARK(BM_BgAnimBuild32Offsets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qrl
