// Sprite moves ("sprmv "): the sprites of the current layout walk to new places in 30 ms
// frames; "INIT" puts the layout back to its start-up places.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "engine/script/Expressions.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/TextScan.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Effects.h"
#include "stage/FramePacer.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {
namespace {

constexpr int32_t kMoveFrameMs = 30;
// The first layout slot of a layout of n sprites (n = 1..4).
constexpr int kLayoutBase[Effects::kMaxMovedSprites + 1] = {0, 0, 1, 3, 6};

struct Move {
  int slot;
  int32_t startX, startY, targetX, targetY, duration;
};

// start + (target - start) * t / d, in 64 bits so script values cannot overflow.
int32_t Between(int32_t start, int32_t target, int64_t t, int64_t d) {
  return static_cast<int32_t>(start + (static_cast<int64_t>(target) - start) * t / d);
}

}  // namespace

int32_t& Effects::SpriteLayoutX(int slot) {
  return engine_.script.vars.S(SysVar::SpriteLayoutX, std::clamp(slot, 0, kLayoutSlots - 1));
}
int32_t& Effects::SpriteLayoutY(int slot) {
  return engine_.script.vars.S(SysVar::SpriteLayoutY, std::clamp(slot, 0, kLayoutSlots - 1));
}

void Effects::MoveSprites(std::string_view arguments) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  RunState& run = e.run;
  Expressions& x = e.script.expressions;
  const int tokens = x.SplitArguments(arguments);
  stage.messageWindow.InvalidateBackdrop();
  if (tokens == 0) return;
  if (tokens == 1) {
    if (!EqualNoCase(x.ArgTokens[0].view(), "INIT")) return;
    for (int k = 0; k < kLayoutSlots; ++k) {
      SpriteLayoutX(k) = kDefaultLayoutX[static_cast<size_t>(k)];
      SpriteLayoutY(k) = 0;
    }
    return;
  }
  // Layouts exist for one to four sprites: more would write past the layout slots.
  if (tokens % 4 != 0 || tokens / 4 > kMaxMovedSprites) return;

  stage.messageWindow.CloseMessageWindow();
  const int n = tokens / 4;
  Move moves[kMaxMovedSprites];
  std::string names;
  int64_t longest = 0;
  for (int k = 0; k < n; ++k) {
    const auto at = [&](int i) { return x.ArgValues[static_cast<size_t>(4 * k + i)]; };
    const int slot = kLayoutBase[n] + k;
    moves[k] = {slot, SpriteLayoutX(slot), SpriteLayoutY(slot), at(1), at(2), at(3)};
    longest = std::max<int64_t>(longest, at(3));
    names += (k ? "," : "") + std::string(x.ArgTokens[static_cast<size_t>(4 * k)].view());
  }
  stage.scene.SetSpriteList(names);

  const bool covered = stage.backgroundAnimation.BgAnimRunning();
  const RunState::AnimationScope running(run);
  const InputLock::Scope locked(run.inputLock);
  // Only a click that comes while the sprites walk ends the move, not one left from an
  // effect before it.
  run.AbortRequest = 0;
  const RunState::GameWatch game(run);
  stage.framePacer.StartFramePacer();
  int64_t t = 0;
  for (;;) {
    if (run.AbortRequest != 0) {
      // A click ends the move at once: straight to the last frame.
      t = std::max(t, longest);
      stage.transitions.WaitCutByClick() = 1;
    }
    bool moving = false;
    for (int k = 0; k < n; ++k) {
      const Move& m = moves[k];
      if (m.duration == 0) continue;
      const bool on = t < m.duration;
      moving = moving || on;
      SpriteLayoutX(m.slot) = on ? Between(m.startX, m.targetX, t, m.duration) : m.targetX;
      SpriteLayoutY(m.slot) = on ? Between(m.startY, m.targetY, t, m.duration) : m.targetY;
    }
    stage.scene.ComposeScene();
    // A running background animation covers the scene: the sprites walk under it unseen, as
    // a sprite set there stays unseen, and the screen keeps showing the animation. Otherwise
    // each step is the screen picture, which a repaint and a blinking symbol show.
    if (!covered) {
      stage.ScreenImage.copyFrom(stage.SceneImage);
      stage.scene.PresentScreenImage();
    }
    if (!moving) break;
    t += stage.framePacer.WaitFrame(kMoveFrameMs);
    // A game loaded or a return to the title meanwhile owns the screen: the walk stops here.
    if (game.Replaced()) return;
  }
  stage.messageWindow.ComposeWindowBackdrop();
}

}  // namespace qrl
