// The numbered transitions from PreviousScreen (old) to ScreenImage (new) on the paint box.
#include "stage/Transitions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/Pixels.h"
#include "stage/Stage.h"
#include "stage/TransitionTables.h"

namespace qrl {
namespace {

constexpr int kW = Stage::kLayerWidth;
constexpr int kH = Stage::kLayerHeight;
constexpr int kRowGroups = kW * 3 / kGroupBytes;
// A row buffer: one row and 256 pixels of margin on the side the slides run out of.
constexpr int kMargin = 256;
constexpr size_t kBufferBytes = static_cast<size_t>(kW + kMargin) * 3;

// The effects work on raw rows of the layers, so a layer of another size is brought back
// to the screen size first (kept pixels stay, new area is black).
void KeepLayerSize(Bitmap& layer) {
  if (layer.width() != kW || layer.height() != kH) layer.resize(kW, kH);
}

class NumberedEffects {
 public:
  explicit NumberedEffects(Engine& engine)
      : e_(engine),
        stage_(engine.stage),
        surface_(engine.PB),
        pb_(engine.PB.picture()),
        old_(engine.stage.PreviousScreen),
        new_(engine.stage.ScreenImage),
        work_(engine.stage.WorkImage),
        speed_(TransitionSpeedRow(engine.stage.transitions.TransitionSpeed())),
        game_(engine.run) {
    KeepLayerSize(old_);
    KeepLayerSize(new_);
    KeepLayerSize(work_);
  }

  // Runs effect n (0..22); true when a click cut it short.
  bool Run(int n) {
    switch (n) {
      case 1:
        stage_.transitions.CrossFade(16, 10);
        return false;
      case 2:
        stage_.transitions.CrossFade(8, 15);
        return false;
      case 3:
        stage_.transitions.CrossFade(speed_.step, speed_.interval);
        return false;
      case 4:
        Show(new_);
        return false;
      case 5:
        return MaskWipe();
      case 6:
        return Blinds();
      case 7:
        return Disc();
      case 8:
        return Blocks();
      case 9:
        return Rows();
      case 10:
        return Columns();
      case 11:
        return Squares();
      case 12:
        return Mosaic();
      case 13:
        return SoftWipe();
      case 14:
        return SplitRows();
      case 15:
        return Band();
      case 16:
        return SlantedStrips();
      case 17:
        return DitheredSteps();
      case 18:
        return Halves();
      case 19:
        return Push();
      case 20:
        return Zoom();
      case 21:
        return Slide(true);
      case 22:
        return Slide(false);
      default:
        return false;  // 0 and 23..127 draw nothing
    }
  }

 private:
  // A click asks the effect to stop; a game loaded or a return to the title meanwhile ends it,
  // as the screen is the other game's now.
  bool Aborted() const { return e_.run.AbortRequest != 0 || game_.Replaced(); }
  void Present() { surface_.present(); }
  void Show(const Bitmap& picture) {
    pb_.copyFrom(picture);
    Present();
  }
  // Copies a rectangle of a layer to the same place on the paint box (clipped).
  void Copy(const Bitmap& picture, int x, int y, int w, int h) {
    pb_.copyFrom(picture, x, y, x, y, w, h);
  }
  uint32_t Deadline(int delay) {
    return e_.platform.clock.tickCount() + static_cast<uint32_t>(std::max(delay, 0));
  }
  // Ends a shown frame of a ticked effect: true when a click asks to stop or another game has
  // replaced this one.
  bool EndTicked(uint32_t deadline) {
    if (Aborted()) return true;
    return !stage_.framePacer.SleepUntilTick(deadline);
  }
  // Shows the new picture whole as the last frame, unless another game's screen stands there:
  // true when that cut the effect.
  bool ShowLast() {
    if (game_.Replaced()) return true;
    Show(new_);
    return false;
  }
  int Rand() { return e_.platform.random.rand(); }

  // 5: the mask turns from old to new, its bright areas first.
  bool MaskWipe() {
    const int step = speed_.step, interval = speed_.interval;
    for (int level = 256 - step; level > 0; level -= step * stage_.framePacer.WaitFrame(interval)) {
      WipeFrame(false, level);
      if (Aborted()) return true;
    }
    if (game_.Replaced()) return true;
    int level = 0;
    do {
      WipeFrame(true, level);
      if (Aborted()) return true;
      level += step * stage_.framePacer.WaitFrame(interval);
    } while (level < 256);
    return ShowLast();
  }
  void WipeFrame(bool brighten, int level) {
    const Bitmap& mask = stage_.WipeMask;
    // Where a mask of another size does not reach, the old picture stays.
    if (mask.width() != kW || mask.height() != kH) work_.fill({});
    if (brighten) {
      BrightenImage(mask, work_, level);
    } else {
      DimImage(mask, work_, level);
    }
    MaskBlendImages(old_, new_, work_, work_);
    Show(work_);
  }

  // 6: 16-pixel strips opening left to right.
  bool Blinds() {
    for (int t = 0; t < 70; ++t) {
      const uint32_t deadline = Deadline(speed_.period);
      for (int k = 0; k < 16; ++k) {
        const int s = t + k - 15;
        if (s >= 0 && s < 80) Copy(new_, 16 * s, 0, 16 - k, kH);
      }
      Present();
      if (EndTicked(deadline)) return true;
    }
    return false;
  }

  // 7: a disc about the centre, its final radius from S020/S021.
  bool Disc() {
    auto& vars = e_.script.vars;
    const int64_t dx = std::llabs(static_cast<int64_t>(vars.S(SysVar::DiscCentreX)) - 400);
    const int64_t dy = std::llabs(static_cast<int64_t>(vars.S(SysVar::DiscCentreY)) - 300);
    // Past this radius a disc about the centre only repeats itself: bounds the frame count.
    constexpr int64_t kMaxRadius = 1305;
    const int64_t radius = std::min(std::max(dx, dy) + 500, kMaxRadius);
    if (radius <= 5) return false;
    for (int r = 5; r < radius; r += 10) {
      const uint32_t deadline = Deadline(speed_.period);
      DiscSpans(r);
      Present();
      if (EndTicked(deadline)) return true;
    }
    Show(new_);  // the corners stay old when the last radius falls short of them
    return false;
  }
  void DiscSpans(int r) {
    int x = r, y = 0, err = r;
    while (x >= y) {
      if (y <= 300) {
        const int half = std::min(x, 400);
        Copy(new_, 400 - half, 300 - y, 2 * half + 1, 1);
        Copy(new_, 400 - half, 300 + y, 2 * half + 1, 1);
      }
      if (x <= 300) {
        const int half = std::min(y, 400);
        Copy(new_, 400 - half, 300 - x, 2 * half + 1, 1);
        Copy(new_, 400 - half, 300 + x, 2 * half + 1, 1);
      }
      err -= 2 * y - 1;
      y += 1;
      if (err < 0) {
        err += 2 * (x - 1);
        x -= 1;
      }
    }
  }

  // 8: 100 blocks of 80x60 fading in a random order.
  bool Blocks() {
    work_.copyFrom(old_);
    std::array<int, 100> order;
    for (int i = 0; i < 100; ++i) order[i] = i;
    for (int i = 0; i < 100; ++i) std::swap(order[i], order[Rand() % 100]);
    auto block = [&](int position, int alpha) {
      if (position < 0 || position >= 100) return;
      const int b = order[position];
      const int x = 80 * (b % 10), y = 60 * (b / 10);
      stage_.pixels.BlendBlock(x, y, alpha);
      Copy(work_, x, y, 80, 60);
    };
    for (int t = 0; t < 116; t += stage_.framePacer.WaitFrame(speed_.period)) {
      for (int p = t - 19; p <= t - 16; ++p) block(p, 0);
      for (int k = 0; k <= 16; ++k) block(t - 16 + k, 16 * k);
      Present();
      if (Aborted()) return true;
    }
    return ShowLast();  // dropped frames can leave blocks partly blended
  }

  // 9 and 10: interlaced rows (columns) from both edges, five pairs a frame.
  bool Rows() {
    int y = 0;
    while (y < kH) {
      const uint32_t deadline = Deadline(speed_.period / 2);
      for (int i = 0; i < 5 && y < kH; ++i, y += 2) {
        Copy(new_, 0, y, kW, 1);
        Copy(new_, 0, kH - 1 - y, kW, 1);
      }
      Present();
      if (EndTicked(deadline)) return true;
    }
    return false;
  }
  bool Columns() {
    int x = 0;
    while (x < kW) {
      const uint32_t deadline = Deadline(speed_.period / 3);
      for (int i = 0; i < 5 && x < kW; ++i, x += 2) {
        Copy(new_, x, 0, 1, kH);
        Copy(new_, kW - 1 - x, 0, 1, kH);
      }
      Present();
      if (EndTicked(deadline)) return true;
    }
    return false;
  }

  // 11: 64x64 squares opening from their centres in a diagonal wave.
  bool Squares() {
    for (int t = 0; t < 57; ++t) {
      const uint32_t deadline = Deadline(speed_.period);
      for (int k = 0; k < 32; ++k) {
        const int diagonal = t + k - 32, half = 32 - k;
        for (int c = 0; c < 25; ++c) {
          const int j = diagonal - c;
          if (j < 0 || j >= 10) continue;
          Copy(new_, 64 * c + 32 - half, 64 * j + 32 - half, 2 * half, 2 * half);
        }
      }
      Present();
      if (EndTicked(deadline)) return true;
    }
    return false;
  }

  // 12: mosaic out of the old picture, then into the new one.
  bool Mosaic() {
    const int period = 3 * speed_.period;
    for (int i = 0; i < 10; i += stage_.framePacer.WaitFrame(period)) {
      stage_.transitions.DrawMosaic(old_, kMosaicSizes[i]);
      if (Aborted()) return true;
    }
    if (game_.Replaced()) return true;
    for (int i = 9; i >= 0; i -= stage_.framePacer.WaitFrame(period)) {
      stage_.transitions.DrawMosaic(new_, kMosaicSizes[i]);
      if (Aborted()) return true;
    }
    return ShowLast();
  }

  // 13: a soft-edged band wipes from left to right.
  bool SoftWipe() {
    work_.copyFrom(old_);
    constexpr int kBand = 288;  // 32 pixels of new, then a 256-pixel ramp to old
    std::array<uint8_t, kBand * 3> gradient{};
    for (int i = 0; i < 256; ++i) std::memset(gradient.data() + (32 + i) * 3, i, 3);
    for (int x = -280; x < kW; x += 8 * stage_.framePacer.WaitFrame(speed_.period)) {
      const int start = std::max(x, 0), end = std::min(x + kBand, kW);
      const uint8_t* mask = gradient.data() + (start - x) * 3;
      for (int r = 0; r < kH; ++r) {
        const size_t at = static_cast<size_t>(start) * 3;
        MaskBlendPixels(new_.row(r) + at, old_.row(r) + at, work_.row(r) + at, mask, end - start);
      }
      Show(work_);
      if (Aborted()) return true;
    }
    return ShowLast();  // dropped frames can leave columns partly blended
  }

  // 14: every row split at a random point, the halves revealed in random order.
  bool SplitRows() {
    std::vector<int> order(2 * kH);
    std::vector<int> split(kH);
    for (int i = 0; i < kH; ++i) {
      order[2 * i] = i;
      order[2 * i + 1] = i + kH;
      split[i] = Rand() % 600 + 20;
    }
    for (int i = 0; i < 2 * kH; ++i) std::swap(order[i], order[2 * (Rand() % 600)]);
    constexpr int kPerFrame = 24;
    for (int f = 0; f < 2 * kH / kPerFrame; ++f) {
      for (int k = 0; k < kPerFrame; ++k) {
        const int entry = order[f * kPerFrame + k];
        if (entry < kH) {
          Copy(new_, 0, entry, split[entry], 1);
        } else {
          const int at = split[entry - kH];
          Copy(new_, at, entry - kH, kW - at, 1);
        }
      }
      Present();
      if (Aborted() || !stage_.framePacer.SleepUntilTick(Deadline(speed_.period))) return true;
    }
    return false;
  }

  // 15: a 128-row band moving down turns the old picture into the new one, 16 a step.
  bool Band() {
    for (int y0 = -124; y0 < 664; y0 += 8) {
      const uint32_t deadline = Deadline(speed_.period);
      for (int r = std::max(y0, 0); r < std::min(y0 + 128, kH); ++r) {
        uint8_t* o = old_.row(r);
        const uint8_t* v = new_.row(r);
        for (int i = 0; i < kW * 3; ++i) {
          const int a = o[i], b = v[i];
          o[i] = static_cast<uint8_t>(a < b ? std::min(a + 16, b) : std::max(a - 16, b));
        }
      }
      Show(old_);
      if (EndTicked(deadline)) return true;
    }
    return false;
  }

  // 16: slanted 20-pixel strips opening; every second step is shown.
  bool SlantedStrips() {
    uint32_t deadline = 0;
    for (int t = 0; t < 95; ++t) {
      if (t % 2 == 0) deadline = Deadline(speed_.period);
      for (int k = 0; k < 20; ++k) {
        const int s = t + k - 19, w = 20 - k;
        for (int r = 0; r < kH; ++r) {
          const int x = std::clamp(20 * s - r, 0, kW - 1);
          old_.copyFrom(new_, x, r, x, r, w, 1);
        }
      }
      if (t % 2 == 1) {
        Show(old_);
        if (EndTicked(deadline)) return true;
      }
    }
    return false;
  }

  // 17: n levels of cross-fade, each in four dithered quarters.
  bool DitheredSteps() {
    work_.copyFrom(old_);
    const int32_t speed = stage_.transitions.TransitionSpeed();
    const int n = speed >= 1 && speed <= 128 ? speed : 16;
    std::vector<uint8_t> table(256 * 256);
    // Quarters as (row parity, column parity).
    constexpr int kQuarters[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
    for (int s = 1; s <= n; ++s) {
      for (int o = 0; o < 256; ++o)
        for (int v = 0; v < 256; ++v)
          table[o * 256 + v] = static_cast<uint8_t>((o * (n - s) + v * s) / n);
      for (const auto& q : kQuarters) {
        const uint32_t deadline = Deadline(2 * speed_.period);
        for (int r = q[0]; r < kH; r += 2) {
          const uint8_t* o = old_.row(r);
          const uint8_t* v = new_.row(r);
          uint8_t* w = work_.row(r);
          for (int c = q[1]; c < kW; c += 2) {
            for (int i = 3 * c; i < 3 * c + 3; ++i) w[i] = table[o[i] * 256 + v[i]];
          }
        }
        Show(work_);
        if (EndTicked(deadline)) return true;
      }
    }
    return false;
  }

  // 18: the two halves slide in from the sides and meet in the middle.
  bool Halves() {
    for (int w = 32; w <= 400; w += 32 * stage_.framePacer.WaitFrame(2 * speed_.period)) {
      pb_.copyFrom(new_, 0, 0, 400 - w, 0, w, kH);
      pb_.copyFrom(new_, kW - w, 0, 400, 0, w, kH);
      Present();
      if (Aborted()) return true;
    }
    return ShowLast();
  }

  // 19: the new picture pushes the old one out to the right.
  bool Push() {
    for (int x = 0; x < kW; x += 20 * stage_.framePacer.WaitFrame(speed_.period)) {
      pb_.copyFrom(new_, 0, 0, kW - x, 0, x + 1, kH);
      pb_.copyFrom(old_, x, 0, 0, 0, kW - x, kH);
      Present();
      if (Aborted()) return true;
    }
    return ShowLast();
  }

  // 20: the old picture zooms in about the centre while fading to the new one.
  bool Zoom() {
    std::vector<uint8_t> buffer(kBufferBytes);
    std::array<int, kW> column;
    for (int alpha = 8; alpha < 256; alpha += 8 * stage_.framePacer.WaitFrame(speed_.period)) {
      stage_.pixels.SetBlendAlpha(alpha);
      for (int c = 0; c < kW; ++c) column[c] = std::clamp(ZoomAt(c - 400, alpha) + 400, 0, kW - 1);
      for (int r = 0; r < kH; ++r) {
        const uint8_t* from = old_.row(std::clamp(ZoomAt(r - 300, alpha) + 300, 0, kH - 1));
        for (int c = 0; c < kW; ++c) std::memcpy(&buffer[3 * c], from + 3 * column[c], 3);
        stage_.pixels.BlendRun(buffer.data(), new_.row(r), work_.row(r), kRowGroups);
      }
      Show(work_);
      if (Aborted()) return true;
    }
    return ShowLast();
  }
  static int ZoomAt(int offset, int alpha) { return 76800 * offset / (alpha + 300) / 256; }

  // 21 and 22: both pictures slide to the left (right) while fading.
  bool Slide(bool left) {
    std::vector<uint8_t> a(kBufferBytes), b(kBufferBytes);
    const size_t rowBytes = static_cast<size_t>(kW) * 3, margin = kMargin * 3;
    for (int alpha = 8; alpha < 256; alpha += 8 * stage_.framePacer.WaitFrame(speed_.period)) {
      stage_.pixels.SetBlendAlpha(alpha);
      const size_t from = static_cast<size_t>(left ? alpha : 256 - alpha) * 3;
      for (int r = 0; r < kH; ++r) {
        std::memcpy(a.data() + (left ? 0 : margin), old_.row(r), rowBytes);
        std::memcpy(b.data() + (left ? margin : 0), new_.row(r), rowBytes);
        stage_.pixels.BlendRun(a.data() + from, b.data() + from, work_.row(r), kRowGroups);
      }
      Show(work_);
      if (Aborted()) return true;
    }
    return ShowLast();
  }

  Engine& e_;
  Stage& stage_;
  PaintSurface& surface_;
  Bitmap& pb_;
  Bitmap& old_;
  Bitmap& new_;
  Bitmap& work_;
  const SpeedRow speed_;
  const RunState::GameWatch game_;
};

// A timed cross-fade of about n ms (n >= 128): the step and interval it uses.
std::pair<int, int> TimedFade(int32_t n) {
  if (n >= 6400) return {1, n >> 8};
  if (n >= 3200) return {2, n >> 7};
  if (n >= 1600) return {4, n >> 6};
  if (n >= 800) return {8, n >> 5};
  return {16, n >> 4};
}

}  // namespace

int32_t& Transitions::TransitionSpeed() {
  return engine_.script.vars.S(SysVar::TransitionSpeed);
}
int32_t& Transitions::WaitCutByClick() {
  return engine_.script.vars.S(SysVar::WaitCutByClick);
}

void Transitions::RunTransition(int32_t n) {
  Stage& stage = engine_.stage;
  RunState& run = engine_.run;
  const InputLock::Scope locked(run.inputLock);
  const RunState::AnimationScope running(run);
  run.AbortRequest = 0;
  WaitCutByClick() = 0;
  // A game loaded or a return to the title meanwhile leaves the other game's screen, its
  // words and its pictures as it drew them.
  const RunState::GameWatch game(run);
  if (n < 0) n = effect::QuickCrossFade;
  if (engine_.settings.GraphicsMode != 0 || run.Skipping()) n = effect::Cut;
  if (n >= effect::TimedFadeFirst) {
    const auto [step, interval] = TimedFade(n);
    CrossFade(step, interval);
  } else if (n <= effect::LastNumbered) {
    stage.framePacer.StartFramePacer();
    if (NumberedEffects(engine_).Run(n) && !game.Replaced()) {
      engine_.PB.picture().copyFrom(stage.ScreenImage);
      engine_.PB.present();
      // The stepped fade is cut like the cross-fades, without telling the script.
      if (n != effect::DitheredSteps) WaitCutByClick() = 1;
    }
  }
  if (game.Replaced()) return;
  TransitionSpeed() = 0;
  if (engine_.script.InNovelMode()) stage.PreviousScreen.copyFrom(stage.ScreenImage);
}

}  // namespace qrl
