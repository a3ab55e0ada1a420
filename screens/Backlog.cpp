// The backlog screen: the last message lines over the darkened scene, a scroll bar, and a
// marker on each voice line that replays the voice.
#include "screens/Backlog.h"

#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "stage/Blend.h"
#include "stage/CanvasText.h"
#include "stage/Pixels.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

// _config values are kept within a range where no sum or product below can overflow; the
// screen is 800x600, so nothing drawable is lost.
constexpr int32_t kCoordLimit = 8192;
constexpr int32_t kPitchLimit = 1024;
constexpr int32_t kFontLimit = 512;
constexpr int kRepeatStart = 13;
constexpr int kRepeatAgain = 8;
constexpr int kButtonStep = 2;
constexpr int kWheelStep = 4;
constexpr int kDarkenLevel = 40;

TBacklogLayout ClampedLayout(const TBacklogLayout& in) {
  TBacklogLayout out = in;
  for (auto* r : {&out.Bar, &out.BarInside, &out.BarUp, &out.BarDown, &out.Window})
    for (int32_t& v : *r) v = std::clamp(v, -kCoordLimit, kCoordLimit);
  out.FontSize = std::clamp(out.FontSize, 0, kFontLimit);
  out.Pitch = std::clamp(out.Pitch, 0, kPitchLimit);
  out.Lines = std::clamp(out.Lines, 0, TBacklogView::kMaxLines);
  return out;
}

bool Inside(const TBacklogLayout::Int4& r, int x, int y) {
  return r[0] <= x && x < r[2] && r[1] <= y && y < r[3];
}

int32_t LineCount(const Engine& e) {
  return std::clamp(e.script.messagePage.BacklogText.LineCount, 0, TBacklog::kKept);
}

// A picture with its mask in its lower half, drawn with only its part inside dst.
void DrawLowerMaskClipped(Bitmap& dst, int x, int y, const Bitmap& picture) {
  const int w = picture.width(), h = picture.height() / 2;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, dst.width()), y1 = std::min(y + h, dst.height());
  if (x0 >= x1 || y0 >= y1) return;
  if (x0 == x && y0 == y && x1 == x + w && y1 == y + h) {
    DrawSpriteLowerMask(dst, x, y, picture);
    return;
  }
  const int cw = x1 - x0, ch = y1 - y0;
  Bitmap part(cw, 2 * ch);
  part.copyFrom(picture, 0, 0, x0 - x, y0 - y, cw, ch);
  part.copyFrom(picture, 0, ch, x0 - x, y0 - y + h, cw, ch);
  DrawSpriteLowerMask(dst, x0, y0, part);
}

}  // namespace

// ---- Opening and closing ----

void Backlog::OpenBacklog() {
  Engine& e = engine_;
  if (BacklogShown) return;  // a second opening would keep the view as "the screen before"
  if (e.script.WindowActionsAllowed() == 0) return;
  e.script.sounds.PlayNamedSound("SSE09");
  e.stage.WorkImage.copyFrom(e.stage.ScreenImage);

  const TBacklogLayout l = ClampedLayout(e.config.BacklogLayout);
  BacklogBackdrop = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  e.stage.pixels.DarkenImage(e.stage.SceneImage, BacklogBackdrop, kDarkenLevel);

  TBacklogView& v = BacklogView;
  struct Named {
    const char* name;
    Bitmap& picture;
  };
  for (const Named& p : {Named{"sys_bl_bar", v.Bar}, Named{"sys_bl_cur", v.Knob},
                         Named{"sys_bl_VR1", v.VoiceMarker}, Named{"sys_bl_VR2", v.VoiceMarkerLit},
                         Named{"sys_bl_up1", v.Up}, Named{"sys_bl_up2", v.UpLit},
                         Named{"sys_bl_down1", v.Down}, Named{"sys_bl_down2", v.DownLit}}) {
    p.picture = Bitmap();
    if (!e.archives.LoadPicture(p.name, p.picture)) p.picture = Bitmap();
  }
  DrawSpriteRightMask(BacklogBackdrop, l.Bar[0], v.Bar, l.Bar[1]);
  DrawSpriteRightMask(BacklogBackdrop, l.BarUp[0], v.Up, l.BarUp[1]);
  DrawSpriteRightMask(BacklogBackdrop, l.BarDown[0], v.Down, l.BarDown[1]);

  v.KnobTravel = l.BarInside[3] - l.BarInside[1] - v.Knob.height();
  v.ScrollOffset = 0;
  v.Pitch = l.Pitch;
  v.Lines = l.Lines;
  v.WindowX = l.Window[0];
  v.WindowY = l.Window[1];
  BacklogShown = true;
  // The screen is the backlog's before it is drawn, so an open menu's lit option stays off it.
  e.run.EnterSystemScreen();
  DrawBacklog();
  e.run.UpdateMenuState();
  v.PressState = 0;
  v.RepeatCounter = 0;
}

void Backlog::CloseBacklog() {
  Engine& e = engine_;
  if (!BacklogShown) return;
  e.stage.ScreenImage.copyFrom(e.stage.WorkImage);
  BacklogBackdrop = Bitmap();
  TBacklogView& v = BacklogView;
  for (Bitmap* p :
       {&v.Bar, &v.Knob, &v.VoiceMarker, &v.VoiceMarkerLit, &v.Up, &v.UpLit, &v.Down, &v.DownLit})
    *p = Bitmap();
  v.PressState = 0;
  v.RepeatCounter = 0;
  BacklogShown = false;
  e.run.LeaveSystemScreen();
  // Shown once the story has the screen back, so an open menu comes back with its lit option.
  e.stage.scene.PresentScreenImage();
  e.run.UpdateMenuState();
  e.script.vars.S(SysVar::BacklogButton) = 0;
  e.stage.quickButtons.DrawQuickButtons(1);
  e.stage.FollowPointer();
}

// ---- Drawing ----

void Backlog::DrawBacklog() {
  Engine& e = engine_;
  TBacklogView& v = BacklogView;
  const TBacklogLayout l = ClampedLayout(e.config.BacklogLayout);
  Bitmap& screen = e.stage.ScreenImage;
  screen.copyFrom(BacklogBackdrop);

  const int32_t count = LineCount(e);
  const int32_t first = std::max(0, count - v.Lines - v.ScrollOffset);
  // Rows past the last line must not keep a voice of an earlier log.
  v.RowVoices.fill({});
  // Points to pixels at 96 dpi, rounded up so the canvas font gets back the same points.
  const int fontHeight = (l.FontSize * 4 + 2) / 3;
  for (int i = 0; i < v.Lines && first + i < count; ++i) {
    const std::string_view line = e.script.messagePage.BacklogText.Line(first + i);
    const int y = v.WindowY + i * v.Pitch;
    if (line.empty() || line[0] != '@') {
      e.stage.canvasText.DrawCanvasTextOn(screen, line, v.WindowX, y, fontHeight, 0xFFFFFF);
    } else if (i != 0) {
      // A voice line on the top row stays blank and mute.
      v.RowVoices[i] = std::string(line.substr(1));
      DrawLowerMaskClipped(screen, v.WindowX, y - 4, v.VoiceMarker);
    }
  }
  if (count > v.Lines) {
    const int64_t knobY = int64_t{l.Bar[1]} + l.BarInside[1] + v.KnobTravel -
                          int64_t{v.ScrollOffset} * v.KnobTravel / (count - v.Lines);
    DrawSpriteRightMask(screen, l.Bar[0] + l.BarInside[0], v.Knob,
                        static_cast<int>(std::clamp<int64_t>(knobY, -kCoordLimit, kCoordLimit)));
  }
  e.stage.scene.PresentScreenImage();
}

// A lit button or marker over the backdrop, shown on the paint box only.
void Backlog::LightBacklogPicture(const Bitmap& picture, int x, int y, bool lowerMask) {
  Engine& e = engine_;
  const int w = lowerMask ? picture.width() : picture.width() / 2;
  const int h = lowerMask ? picture.height() / 2 : picture.height();
  if (w <= 0 || h <= 0) return;
  Bitmap scratch(w, h);
  scratch.copyFrom(BacklogBackdrop, 0, 0, x, y, w, h);
  if (lowerMask)
    DrawLowerMaskClipped(scratch, 0, 0, picture);
  else
    DrawSpriteRightMask(scratch, 0, picture, 0);
  e.PB.picture().copyFrom(scratch, x, y, 0, 0, w, h);
  e.PB.present();
}

// ---- Scrolling ----

// Positive lines go back (older), negative forward (newer).
void Backlog::StepBacklog(int lines) {
  TBacklogView& v = BacklogView;
  if (lines > 0)
    v.ScrollOffset = std::min(v.ScrollOffset + lines, LineCount(engine_) - v.Lines);
  else
    v.ScrollOffset = std::max(v.ScrollOffset + lines, 0);
  DrawBacklog();
}

void Backlog::ScrollBacklog(int delta) {
  if (!BacklogShown) return;
  StepBacklog(delta > 0 ? kWheelStep : -kWheelStep);
}

void Backlog::BacklogAutoRepeatStep() {
  TBacklogView& v = BacklogView;
  if (!BacklogShown || v.RepeatCounter == 0) return;
  if (++v.RepeatCounter < kRepeatStart) return;
  v.RepeatCounter = kRepeatAgain;
  if (v.PressState == 1) StepBacklog(kButtonStep);
  if (v.PressState == 2) StepBacklog(-kButtonStep);
}

// The knob's top follows the pointer: y at the track's top is the oldest line.
void Backlog::SetBacklogOffsetFromKnob(int y, bool raiseAboveTrack) {
  TBacklogView& v = BacklogView;
  const TBacklogLayout l = ClampedLayout(engine_.config.BacklogLayout);
  int64_t d = std::min<int64_t>(int64_t{y} - l.Bar[1] - l.BarInside[1], v.KnobTravel);
  if (raiseAboveTrack) d = std::max<int64_t>(d, 0);
  v.ScrollOffset = static_cast<int32_t>(int64_t{LineCount(engine_) - v.Lines} * (v.KnobTravel - d) /
                                        v.KnobTravel);
}

bool Backlog::BacklogRowAt(int x, int y, int& row) const {
  const TBacklogView& v = BacklogView;
  if (v.Pitch <= 0) return false;
  const TBacklogLayout::Int4 area{v.WindowX, v.WindowY, v.WindowX + v.VoiceMarker.width(),
                                  v.WindowY + v.Pitch * v.Lines};
  if (!Inside(area, x, y)) return false;
  row = (y - v.WindowY) / v.Pitch;
  return row < v.Lines;
}

// ---- Pointer ----

void Backlog::BacklogMouseDown(MouseButton button, int x, int y) {
  Engine& e = engine_;
  if (!BacklogShown) return;
  if (button != MouseButton::Left) return CloseBacklog();
  TBacklogView& v = BacklogView;
  const TBacklogLayout l = ClampedLayout(e.config.BacklogLayout);
  if (Inside(l.BarUp, x, y)) {
    LightBacklogPicture(v.UpLit, l.BarUp[0], l.BarUp[1], false);
    v.PressState = 1;
    v.RepeatCounter = 1;
    StepBacklog(kButtonStep);
  } else if (Inside(l.BarDown, x, y)) {
    LightBacklogPicture(v.DownLit, l.BarDown[0], l.BarDown[1], false);
    v.PressState = 2;
    v.RepeatCounter = 1;
    StepBacklog(-kButtonStep);
  }
  // A press on a button that also lies on the track does both.
  const TBacklogLayout::Int4 track{l.Bar[0] + l.BarInside[0], l.Bar[1] + l.BarInside[1],
                                   l.Bar[0] + l.BarInside[2], l.Bar[1] + l.BarInside[3]};
  if (Inside(track, x, y) && v.KnobTravel > 0) {
    v.PressState = 3;
    SetBacklogOffsetFromKnob(y, false);
    DrawBacklog();
  }
  int row = 0;
  if (BacklogRowAt(x, y, row) && !v.RowVoices[row].empty())
    e.script.sounds.PlayNamedSound(v.RowVoices[row]);
}

void Backlog::BacklogMouseMove(int x, int y) {
  Engine& e = engine_;
  if (!BacklogShown) return;
  TBacklogView& v = BacklogView;
  if (v.PressState == 3) {
    if (v.KnobTravel <= 0) return;
    SetBacklogOffsetFromKnob(y, true);
    if (v.ScrollOffset != v.LastDragOffset) DrawBacklog();
    v.LastDragOffset = v.ScrollOffset;
    return;
  }
  if (v.PressState != 0) return;
  const TBacklogLayout l = ClampedLayout(e.config.BacklogLayout);
  if (Inside(l.BarUp, x, y)) {
    LightBacklogPicture(v.UpLit, l.BarUp[0], l.BarUp[1], false);
    v.HoveredButton = 1;
  } else if (Inside(l.BarDown, x, y)) {
    LightBacklogPicture(v.DownLit, l.BarDown[0], l.BarDown[1], false);
    v.HoveredButton = 2;
  } else if (v.HoveredButton != 0) {
    DrawBacklog();
    v.HoveredButton = 0;
  }
  int row = 0;
  if (BacklogRowAt(x, y, row)) {
    if (row == v.HoveredRow) return;
    DrawBacklog();
    if (!v.RowVoices[row].empty())
      LightBacklogPicture(v.VoiceMarkerLit, v.WindowX, v.WindowY + row * v.Pitch - 4, true);
    v.HoveredRow = row;
  } else if (v.HoveredRow != 0) {
    DrawBacklog();
    v.HoveredRow = 0;
  }
}

void Backlog::BacklogMouseUp(int, int) {
  BacklogView.PressState = 0;
  BacklogView.RepeatCounter = 0;
}

}  // namespace qrl
