// Symbols over the scene ("manpu "): a small masked picture put on the paint box at ManpuPos,
// still, shown for one tick, or blinking with the 55 ms tick over what the screen shows there,
// until the next screen rebuild.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Expressions.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Blend.h"
#include "stage/Effects.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// Positions come from scripts and saves; far outside the screen they still clip to nothing,
// and the clipping sums stay inside an int.
constexpr int32_t kPositionLimit = 0x10000;

int32_t Clipped(int32_t v) {
  return std::clamp(v, -kPositionLimit, kPositionLimit);
}

}  // namespace

int32_t& Effects::ManpuX() {
  return engine_.script.vars.S(SysVar::ManpuX);
}
int32_t& Effects::ManpuY() {
  return engine_.script.vars.S(SysVar::ManpuY);
}

void Effects::StartManpu(std::string_view arguments) {
  Engine& e = engine_;
  Expressions& x = e.script.expressions;
  const int tokens = x.SplitArguments(arguments);
  if (tokens == 0) return;
  // One symbol at a time: the old one goes before the new one is placed.
  StopManpu();
  TManpuState& m = Manpu;
  // A missing picture leaves the symbol empty.
  if (!e.archives.LoadPicture(x.ArgTokens[0].view(), m.picture)) m.picture = Bitmap();
  m.halfWidth = m.picture.width() / 2;
  m.height = m.picture.height();
  for (Bitmap* work : {&m.under, &m.with, &m.without}) work->resize(m.halfWidth, m.height);
  m.made = true;
  if (tokens >= 2) m.mode = static_cast<ManpuMode>(x.ArgValues[1]);
  if (tokens >= 3) {
    ManpuX() = x.ArgValues[2];
    ManpuY() = x.ArgValues[3];
  }
  m.active = true;

  TakeManpuGround();
  const int px = Clipped(ManpuX()), py = Clipped(ManpuY());
  e.PB.picture().copyFrom(m.with, px, py);
  if (m.mode == ManpuMode::Once) e.stage.ScreenImage.copyFrom(m.with, px, py);
  e.PB.present();
}

// The symbol stands on the screen picture as it is now: a sprite moved there, or a picture
// or an object drawn there, lies under it, not the scene from when it was placed. Only the
// symbol shown once keeps the ground it was placed on, as it stands in the screen picture.
void Effects::TakeManpuGround() {
  TManpuState& m = Manpu;
  m.under.copyFrom(engine_.stage.ScreenImage, 0, 0, Clipped(ManpuX()), Clipped(ManpuY()),
                   m.halfWidth, m.height);
  m.with.copyFrom(m.under);
  m.without.copyFrom(m.under);
  DrawSpriteRightMask(m.with, 0, m.picture, 0);
}

void Effects::TickManpu() {
  TManpuState& m = Manpu;
  // The symbol belongs to the story's screen: it never paints over a system screen.
  const RunState& run = engine_.run;
  if (!m.active || run.ScreenMode() != ScreenMode::Story || run.SystemScreenUp()) return;
  const int32_t ticks = engine_.run.TimerTicks;
  const Bitmap* shown = nullptr;
  if (m.mode == ManpuMode::Once) shown = &m.without;
  if (m.mode == ManpuMode::Blink && ticks % 4 == 0) {
    TakeManpuGround();
    shown = (ticks & 4) ? &m.with : &m.without;
  }
  if (!shown) return;
  engine_.PB.picture().copyFrom(*shown, Clipped(ManpuX()), Clipped(ManpuY()));
  engine_.PB.present();
}

void Effects::StopManpu() {
  TManpuState& m = Manpu;
  if (!m.active) return;
  if (m.mode != ManpuMode::Once) TakeManpuGround();
  engine_.PB.picture().copyFrom(m.under, Clipped(ManpuX()), Clipped(ManpuY()));
  engine_.PB.present();
  m.active = false;
}

void Effects::DropManpu() {
  Manpu.active = false;
}

}  // namespace qrl
