// The click-wait cursor: a small animation drawn straight onto the paint box while the story
// waits for a click; the screen picture under it is never changed.
#include "stage/ClickWait.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "stage/BackgroundAnimation.h"
#include "stage/MessageWindow.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/Stage.h"

namespace qrl {

using namespace window;

void ClickWait::LoadClickWaitCursor() {
  engine_.archives.LoadPicture("sys_clickw", engine_.stage.window.ClickWaitStrip);
  engine_.stage.window.ClickWaitCell = Bitmap(CursorWidth(engine_), CursorHeight(engine_));
}

void ClickWait::ClickWaitPosition(int& x, int& y) {
  if (NovelMode(engine_)) {
    x = engine_.stage.window.ClickWaitPosX;
    y = engine_.stage.window.ClickWaitPosY;
  } else {
    x = engine_.config.layout(lv::CLICK_WAIT_OFS_X) + WindowX(engine_);
    y = engine_.config.layout(lv::CLICK_WAIT_OFS_Y) + WindowY(engine_);
  }
}

void ClickWait::AnimateClickWaitCursor() {
  Stage& stage = engine_.stage;
  if (engine_.loop.Skipping || stage.backgroundAnimation.BgAnimRunning) return;
  MessageWindowState& w = stage.window;
  if (!w.ClickWaitErased) EraseClickWaitCursor();
  ++w.ClickWaitCounter;
  const TGameConfig& c = engine_.config;
  // Frame counts and timings from the definition: at least one frame, a shift below 32.
  const auto frames = static_cast<uint32_t>(std::max(1, c.layout(lv::CLICK_WAIT_PAT)));
  const int timing = std::clamp(c.layout(lv::CLICK_WAIT_TIMING), 0, 31);
  const uint32_t frame = (static_cast<uint32_t>(w.ClickWaitCounter) >> timing) % frames;
  const int cw = CursorWidth(engine_), ch = CursorHeight(engine_);
  if (NovelMode(engine_)) {
    const ScriptRuntime& s = engine_.script;
    w.ClickWaitPosX =
        s.messagePage.TextCursorColumn * c.layout(lv::TX2_PITCH_X) + c.layout(lv::TX2_OFS_X);
    w.ClickWaitPosY =
        s.messagePage.TextCursorRow * c.layout(lv::TX2_PITCH_Y) + c.layout(lv::TX2_OFS_Y);
    if (w.ClickWaitPosY + ch >= Stage::kLayerHeight) return;
  }
  if (w.ClickWaitStrip.empty() || w.ClickWaitCell.empty()) return;
  int x, y;
  ClickWaitPosition(x, y);
  // The cell starts as the screen under it, so a frame the strip lacks shows the screen.
  w.ClickWaitCell.copyFrom(stage.ScreenImage, 0, 0, x, y, cw, ch);
  const int sx = static_cast<int>(frame) * cw;
  BlendMaskedArea({w.ClickWaitCell, 0, 0, stage.ScreenImage, x, y, w.ClickWaitStrip, sx, 0,
                   w.ClickWaitStrip, sx, ch},
                  cw, ch);
  engine_.PB.picture().copyFrom(w.ClickWaitCell, x, y);
  engine_.PB.present();
  w.ClickWaitErased = 0;
}

void ClickWait::EraseClickWaitCursor() {
  int x, y;
  ClickWaitPosition(x, y);
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage, x, y, x, y, CursorWidth(engine_),
                                CursorHeight(engine_));
  engine_.PB.present();
  engine_.stage.window.ClickWaitErased = 1;
}

}  // namespace qrl
