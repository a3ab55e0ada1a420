// The click-wait cursor: a small animation drawn straight onto the paint box while the story
// waits for a click; the screen picture under it is never changed.
#include "stage/ClickWait.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Blend.h"
#include "stage/MessageWindow.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/Stage.h"

namespace qrl {

using namespace window;

void ClickWait::LoadClickWaitCursor() {
  engine_.archives.LoadPicture("sys_clickw", ClickWaitStrip);
  ClickWaitCell = Bitmap(CursorWidth(engine_), CursorHeight(engine_));
}

void ClickWait::ClickWaitPosition(int& x, int& y) {
  if (NovelMode(engine_)) {
    x = ClickWaitPosX;
    y = ClickWaitPosY;
  } else {
    x = engine_.config.layout(lv::CLICK_WAIT_OFS_X) + WindowX(engine_);
    y = engine_.config.layout(lv::CLICK_WAIT_OFS_Y) + WindowY(engine_);
  }
}

void ClickWait::AnimateClickWaitCursor() {
  Stage& stage = engine_.stage;
  if (engine_.run.Skipping() || stage.backgroundAnimation.BgAnimRunning()) return;
  // The old frame is taken off the picture only; the present below shows both at once, so a
  // tick that leaves the same frame in the same place paints nothing.
  Rect erased{};
  if (!ClickWaitErased) erased = EraseFromPicture();
  const auto presentErased = [&] {
    if (erased.w > 0) engine_.PB.present(erased);
  };
  ++ClickWaitCounter;
  const TGameConfig& c = engine_.config;
  // Frame counts and timings from the definition: at least one frame, a shift below 32.
  const auto frames = static_cast<uint32_t>(std::max(1, c.layout(lv::CLICK_WAIT_PAT)));
  const int timing = std::clamp(c.layout(lv::CLICK_WAIT_TIMING), 0, 31);
  const uint32_t frame = (static_cast<uint32_t>(ClickWaitCounter) >> timing) % frames;
  const int cw = CursorWidth(engine_), ch = CursorHeight(engine_);
  if (NovelMode(engine_)) {
    const ScriptRuntime& s = engine_.script;
    ClickWaitPosX =
        s.messagePage.TextCursorColumn * c.layout(lv::TX2_PITCH_X) + c.layout(lv::TX2_OFS_X);
    ClickWaitPosY =
        s.messagePage.TextCursorRow * c.layout(lv::TX2_PITCH_Y) + c.layout(lv::TX2_OFS_Y);
    if (ClickWaitPosY + ch >= Stage::kLayerHeight) {
      presentErased();
      return;
    }
  }
  if (ClickWaitStrip.empty() || ClickWaitCell.empty()) {
    presentErased();
    return;
  }
  int x, y;
  ClickWaitPosition(x, y);
  // The cell starts as the screen under it, so a frame the strip lacks shows the screen.
  ClickWaitCell.copyFrom(stage.ScreenImage, 0, 0, x, y, cw, ch);
  const int sx = static_cast<int>(frame) * cw;
  BlendMaskedArea(
      {ClickWaitCell, 0, 0, stage.ScreenImage, x, y, ClickWaitStrip, sx, 0, ClickWaitStrip, sx, ch},
      cw, ch);
  engine_.PB.picture().copyFrom(ClickWaitCell, x, y);
  const Rect cell{x, y, ClickWaitCell.width(), ClickWaitCell.height()};
  if (erased.x != cell.x || erased.y != cell.y) presentErased();
  engine_.PB.present(cell);
  ClickWaitErased = 0;
}

Rect ClickWait::EraseFromPicture() {
  int x, y;
  ClickWaitPosition(x, y);
  const Rect cell{x, y, CursorWidth(engine_), CursorHeight(engine_)};
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage, cell.x, cell.y, cell.x, cell.y, cell.w,
                                cell.h);
  ClickWaitErased = 1;
  return cell;
}

void ClickWait::EraseClickWaitCursor() {
  engine_.PB.present(EraseFromPicture());
}

}  // namespace qrl
