// The message window: its pictures at start-up, the skin recoloured with the player's colour,
// the window blended over the scene, its place on the screen, and the fades in and out.
#include "stage/MessageWindow.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/MapControl.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/Pixels.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {

using namespace window;

namespace {

// Copies w x h from (sx, sy) of src to (dx, dy) of dst; clipped by the bitmap.
void CopyArea(Bitmap& dst, int dx, int dy, const Bitmap& src, int sx, int sy, int w, int h) {
  dst.copyFrom(src, dx, dy, sx, sy, w, h);
}

void Show(Engine& e, const Bitmap& picture) {
  e.PB.picture().copyFrom(picture);
  e.PB.present();
}

}  // namespace

// ---- Start-up ----

void MessageWindow::LoadNamePlates() {
  const int type = engine_.config.layout(lv::NP_TYPE);
  if (type == 0 || type == 1) {
    const int w = std::clamp(engine_.config.layout(lv::NP_SZ_X), 0, Stage::kLayerWidth);
    const int h = std::clamp(engine_.config.layout(lv::NP_SZ_Y), 0, Stage::kLayerHeight);
    NamePlateImage = Bitmap(w, h);
    NamePlateBackdrop = Bitmap(w, h);
    if (type == 1) engine_.archives.LoadPicture("sys_np", NamePlatePicture);
  }
  NamePlatePictures.clear();
  for (int n = 1; n <= 59; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "np%02d", n);
    Bitmap picture;
    if (!engine_.archives.LoadPicture(name, picture)) break;
    NamePlatePictures.push_back(std::move(picture));
  }
}

void MessageWindow::CreateWindowLayers() {
  const int w = WindowWidth(engine_), h = WindowHeight(engine_);
  WindowFrame = Bitmap(w, h);
  WindowFrameCache = Bitmap(w, h);
  WindowSkin = Bitmap(w, 2 * h);
}

void MessageWindow::BuildWindowSkin() {
  const auto& c = engine_.config;
  const auto& color = engine_.settings.TextBackColor;
  engine_.archives.LoadPicture("sys_tw", WindowSkin);
  Bitmap mask;
  engine_.archives.LoadPicture("sys_tw1", mask);
  Bitmap fill(mask.width(), mask.height());
  Bitmap& skin = WindowSkin;
  // The recolouring mask marks what takes the player's colour; clipped to the skin's halves.
  if (color.r != c.layout(lv::TXW_COLOR_R) || color.g != c.layout(lv::TXW_COLOR_G) ||
      color.b != c.layout(lv::TXW_COLOR_B)) {
    fill.fill({static_cast<uint8_t>(color.b), static_cast<uint8_t>(color.g),
               static_cast<uint8_t>(color.r)});
    BlendMaskedArea({skin, 0, 0, skin, 0, 0, fill, 0, 0, mask, 0, 0}, mask.width(),
                    std::min(mask.height(), skin.height() / 2));
  }
  if (color.a != c.layout(lv::TXW_ALPHA)) {
    const auto a = static_cast<uint8_t>(color.a);
    fill.fill({a, a, a});
    const int top = mask.height();
    BlendMaskedArea({skin, 0, top, skin, 0, top, fill, 0, 0, mask, 0, 0}, mask.width(),
                    mask.height());
  }
}

// ---- The window over the scene ----

void MessageWindow::CaptureAutoGaugeBackground(const Bitmap& screenSource) {
  const int x = engine_.config.layout(lv::SPD_OFS_X), y = engine_.config.layout(lv::SPD_OFS_Y);
  Bitmap& bg = engine_.stage.quickButtons.AutoGaugeBackground;
  switch (engine_.config.layout(lv::SPD_TW)) {
    case 1:
      CopyArea(bg, 0, 0, WindowFrame, x, y, bg.width(), bg.height());
      break;
    case 2:
      CopyArea(bg, 0, 0, screenSource, x + WindowX(engine_), y + WindowY(engine_), bg.width(),
               bg.height());
      break;
    case 3:
      CopyArea(bg, 0, 0, screenSource, x, y, bg.width(), bg.height());
      break;
    default:
      break;
  }
}

void MessageWindow::ComposeWindowBackdrop() {
  Stage& stage = engine_.stage;
  if (WindowBackdropValid && !stage.backgroundAnimation.BgAnimRunning()) {
    WindowFrame.copyFrom(WindowFrameCache);
    return;
  }
  if (NovelMode(engine_)) {
    stage.pixels.DarkenImage(stage.SceneImage, NovelBackdrop,
                             255 - engine_.settings.NovelBackAlpha);
    stage.quickButtons.QuickButtonBase.copyFrom(NovelBackdrop);
    CaptureAutoGaugeBackground(NovelBackdrop);
    return;
  }
  const int x = WindowX(engine_), y = WindowY(engine_), h = WindowHeight(engine_);
  BlendMaskedArea({WindowFrame, 0, 0, stage.SceneImage, x, y, WindowSkin, 0, 0, WindowSkin, 0, h},
                  WindowWidth(engine_), h);
  stage.quickButtons.QuickButtonBase.copyFrom(stage.SceneImage);
  stage.quickButtons.QuickButtonBase.copyFrom(WindowFrame, x, y);
  CaptureAutoGaugeBackground(stage.SceneImage);
  stage.quickButtons.DrawQuickButtons(2);
  WindowFrameCache.copyFrom(WindowFrame);
  stage.backgroundAnimation.BlendWindowAreas(WindowSkin);
  const int npx = engine_.config.layout(lv::NP_OFS_X), npy = engine_.config.layout(lv::NP_OFS_Y);
  switch (engine_.config.layout(lv::NP_TYPE)) {
    case 0:
      CopyArea(NamePlateBackdrop, 0, 0, WindowFrame, npx, npy, NamePlateBackdrop.width(),
               NamePlateBackdrop.height());
      break;
    case 1:
      CopyArea(NamePlateBackdrop, 0, 0, stage.quickButtons.QuickButtonBase, npx + x, npy + y,
               NamePlateBackdrop.width(), NamePlateBackdrop.height());
      break;
    default:
      break;
  }
  // Kept for the next pages only when it was drawn whole: the buttons draw nothing while an
  // animation or a screen holds them back, and a cache without them would lose them for good.
  if (stage.quickButtons.CanDrawButtons()) {
    WindowBackdropValid = true;
  } else {
    InvalidateBackdrop();
  }
}

void MessageWindow::ComposeInvalidBackdrop() {
  if (NovelMode(engine_)) return;
  const BackgroundAnimation& animation = engine_.stage.backgroundAnimation;
  const bool whole = animation.BgAnimRunning() ? animation.WindowAreasWhole() : BackdropValid();
  if (!whole) ComposeWindowBackdrop();
}

void MessageWindow::DrawMessageWindow() {
  Stage& stage = engine_.stage;
  if (WindowShown()) {
    if (NovelMode(engine_)) {
      stage.ScreenImage.copyFrom(NovelBackdrop);
    } else {
      ComposeInvalidBackdrop();
      stage.ScreenImage.copyFrom(WindowFrame, WindowX(engine_), WindowY(engine_));
      stage.backgroundAnimation.PutWindowAreasIn();
    }
    stage.quickButtons.DrawQuickButtons(0);
    RedrawMessageText();
  }
  if (const Bitmap* shown = stage.backgroundAnimation.FrameOnShow())
    return ShowAnimationFrame(*shown);
  DrawDayOverlayInStory();
}

void MessageWindow::ShowAnimationFrame(const Bitmap& frame) {
  Stage& stage = engine_.stage;
  stage.ScreenImage.copyFrom(frame);
  // Drawn over each frame as it shows rather than into the frames, which "END" may adopt as
  // the background.
  stage.quickButtons.DrawControlsOver(stage.ScreenImage, QuickButtons::kOnScreen);
  DrawDayOverlayInStory();
}

void MessageWindow::DrawDayOverlayInStory() {
  if (engine_.run.ScreenMode() == ScreenMode::Story && !NovelMode(engine_) &&
      engine_.script.vars.S(SysVar::DayOverlayShown) != 0)
    engine_.screens.mapControl.DrawDayOverlay();
}

// A new page in window mode: the empty window (and the name plate's area) over the old text.
void MessageWindow::RestoreEmptyWindow() {
  Stage& stage = engine_.stage;
  const int x = WindowX(engine_), y = WindowY(engine_);
  BackgroundAnimation& animation = stage.backgroundAnimation;
  const Bitmap* shown = animation.FrameOnShow();
  ComposeInvalidBackdrop();
  // Every frame gets its own empty window; the screen then shows the frame on display.
  if (shown) animation.PutWindowAreasIn();
  auto restore = [&](const Bitmap& empty, int sx, int sy, int dx, int dy, int w, int h) {
    stage.ScreenImage.copyFrom(empty, dx, dy, sx, sy, w, h);
    engine_.PB.picture().copyFrom(empty, dx, dy, sx, sy, w, h);
  };
  const int w = WindowWidth(engine_), h = WindowHeight(engine_);
  if (shown) {
    restore(*shown, x, y, x, y, w, h);
  } else {
    restore(WindowFrame, 0, 0, x, y, w, h);
  }
  if (engine_.config.layout(lv::NP_TYPE) == 1) {
    const int px = x + engine_.config.layout(lv::NP_OFS_X);
    const int py = y + engine_.config.layout(lv::NP_OFS_Y);
    const int pw = NamePlateBackdrop.width(), ph = NamePlateBackdrop.height();
    // The plate's empty place: the frame on display's while an animation runs, not the
    // scene under the animation.
    if (shown) {
      restore(*shown, px, py, px, py, pw, ph);
    } else {
      restore(NamePlateBackdrop, 0, 0, px, py, pw, ph);
    }
  }
  engine_.PB.present();
}

void MessageWindow::ToggleWindowPosition(int toggle) {
  auto& values = engine_.config.LayoutValues;
  int32_t& alt = engine_.script.vars.S(SysVar::WindowPositionAlt);
  auto applyY = [&] {
    if (alt == 0) values[lv::MessageWindowPosY] = values[lv::TXW_OFS_Y];
    if (alt == 1) values[lv::MessageWindowPosY] = values[lv::TXW_OFS_Y2];
  };
  if (toggle == 0) {
    applyY();
    return;
  }
  if (alt != 0 && alt != 1) return;
  alt = 1 - alt;
  applyY();
  // The window now stands over another part of the scene.
  InvalidateBackdrop();
  engine_.stage.scene.ComposeScreen();
  engine_.stage.scene.UpdateScreen(effect::QuickCrossFade);
}

// ---- Fades ----

// Shows the fade from `from` to `to` (to weighted alpha) until it is done or a click cuts it.
// False when a game loaded or a return to the title meanwhile replaced the one it ran in.
bool MessageWindow::FadeWindow(const Bitmap& from, const Bitmap& to) {
  Stage& stage = engine_.stage;
  RunState& run = engine_.run;
  const RunState::GameWatch game(run);
  stage.framePacer.StartFramePacer();
  const RunState::AnimationScope running(run);
  const InputLock::Scope locked(run.inputLock);
  run.AbortRequest = 0;
  for (int alpha = 0; alpha < 256; alpha += 8 * stage.framePacer.WaitFrame(10)) {
    BlendImages(to, from, stage.WorkImage, alpha);
    Show(engine_, stage.WorkImage);
    if (run.AbortRequest != 0) break;
  }
  return !game.Replaced();
}

void MessageWindow::OpenMessageWindow() {
  Stage& stage = engine_.stage;
  if (WindowShown()) return;
  stage.PreviousScreen.copyFrom(stage.ScreenImage);
  MessageWindowShown = true;
  stage.scene.ComposeScreen();
  // The window and the page of a game that replaced this one meanwhile are that game's.
  if (!engine_.run.Skipping() && !FadeWindow(stage.PreviousScreen, stage.ScreenImage)) return;
  Show(engine_, stage.ScreenImage);
  engine_.script.messagePage.TextGridEmpty = 1;
}

void MessageWindow::CloseMessageWindow() {
  Stage& stage = engine_.stage;
  ScriptRuntime& s = engine_.script;
  s.messagePage.TextCursorColumn = 0;
  s.messagePage.TextCursorRow = 0;
  s.messagePage.WideText = 0;
  s.messagePage.TextColorCode = 0;
  if (!WindowShown()) return;
  if (const Bitmap* frame = stage.backgroundAnimation.FrameOnShow()) {
    // A running animation goes on without the window: its frames get their clean window
    // areas back, and the screen goes to the frame on show, not to the scene it covers.
    stage.PreviousScreen.copyFrom(stage.ScreenImage);
    MessageWindowShown = false;
    stage.backgroundAnimation.PutCleanWindowAreasBack();
    ShowAnimationFrame(*frame);
    if (!engine_.run.Skipping() && !FadeWindow(stage.PreviousScreen, stage.ScreenImage)) return;
    Show(engine_, stage.ScreenImage);
  } else {
    if (!engine_.run.Skipping() && !FadeWindow(stage.ScreenImage, stage.SceneImage)) return;
    Show(engine_, stage.SceneImage);
    stage.ScreenImage.copyFrom(stage.SceneImage);
  }
  MessageWindowShown = false;
  s.messagePage.TextGridEmpty = 1;
}

}  // namespace qrl
