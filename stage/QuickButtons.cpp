// The quick buttons and the auto-speed gauge: drawing by state, the hover rules and the
// button actions.
#include "stage/QuickButtons.h"

#include <algorithm>
#include <array>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Blend.h"
#include "stage/MessageWindow.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/Stage.h"

namespace qrl {

using namespace window;

namespace {

constexpr int kButtons = QuickButtons::kButtonCount;
// Indexed by (placement - 1) * 3 + state: a hovered button on the screen gives (2 - 1) * 3 + 1 =
// 4, "sys_qbtn2_om". The order must match QuickButtonState.
constexpr const char* kButtonPictures[6] = {"sys_qbtn1", "sys_qbtn1_om", "sys_qbtn1_on",
                                            "sys_qbtn2", "sys_qbtn2_om", "sys_qbtn2_on"};
// Far more dots than any gauge shows; keeps a bad SPD_MAX from looping for long.
constexpr int kMaxGaugeDots = 256;

struct Button {
  int placement = 0, width = 0, height = 0, x = 0, y = 0, sourceX = 0, sourceY = 0;
};

Button ButtonOf(const Engine& e, int id) {
  const auto& t = e.config.QuickButtonTable;
  // Ids count from 1 and rows from 0. An id of 0 would wrap to a huge row, so callers must drop
  // "none" first.
  const auto row = static_cast<size_t>(id - 1);
  // The table is indexed by field and then by button. Its seven fields fill Button in declaration
  // order, so reordering the struct's members would mix them up.
  return {t[0][row], t[1][row], t[2][row], t[3][row], t[4][row], t[5][row], t[6][row]};
}

// Hands out a reference into the script variables, so assigning to the result changes the state
// the scripts see. Button 1 is kept at index 0.
int32_t& ButtonState(Engine& e, int id) {
  return e.script.vars.S(SysVar::QuickButtonStates, id - 1);
}

// Buttons 9 and 10 move the window to the other place: only the one that applies is shown.
bool ButtonPresent(Engine& e, int id, const Button& b) {
  // Any placement other than 1 or 2 means the game does not place this button; it is then neither
  // drawn nor hit.
  if (b.placement != 1 && b.placement != 2) return false;
  const int32_t alt = e.script.vars.S(SysVar::WindowPositionAlt);
  if (id == qb::WindowDown && alt != 0) return false;
  if (id == qb::WindowBack && alt == 0) return false;
  return true;
}

// Screen position of a button.
void ScreenPosition(Engine& e, const Button& b, int& x, int& y) {
  // Only buttons on the window move with it: x 20 on a window at 100 gives 120, while placement 2
  // stays at 20.
  x = b.x + (b.placement == 1 ? WindowX(e) : 0);
  y = b.y + (b.placement == 1 ? WindowY(e) : 0);
}

}  // namespace

// ---- Start-up ----

void QuickButtons::LoadQuickButtons() {
  // Both pictures have the full layer size, so a button has the same coordinates in them as on the
  // screen.
  QuickButtonBase = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  QuickButtonWork = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  for (size_t i = 0; i < QuickButtonImages.size(); ++i)
    engine_.archives.LoadPicture(kButtonPictures[i], QuickButtonImages[i]);
  auto& values = engine_.config.LayoutValues;
  // The window position starts from the configured offsets, so the layout values must be read
  // before this runs.
  values[lv::MessageWindowPosX] = values[lv::TXW_OFS_X];
  values[lv::MessageWindowPosY] = values[lv::TXW_OFS_Y];
}

void QuickButtons::LoadAutoGauge() {
  engine_.archives.LoadPicture("sys_autobar", AutoGaugeBar);
  engine_.archives.LoadPicture("sys_auto", AutoGaugeDot);
  // The right half of the bar picture is its mask, so a 200 pixel wide file makes a gauge 100
  // wide.
  AutoGaugeWork = Bitmap(AutoGaugeBar.width() / 2, AutoGaugeBar.height());
  AutoGaugeBackground = Bitmap(AutoGaugeBar.width() / 2, AutoGaugeBar.height());
}

// ---- Drawing ----

void QuickButtons::DrawGaugeMarks() {
  const TGameConfig& c = engine_.config;
  const int level = engine_.script.AutoLevel();
  // With auto mode off not even the bar is drawn, and AutoGaugeWork keeps what the caller put
  // there.
  if (level == 0) return;
  DrawSpriteRightMask(AutoGaugeWork, 0, AutoGaugeBar, 0);
  const int max = c.layout(lv::SPD_MAX), size = c.layout(lv::SPD_DOT_SIZE);
  const int dotX = c.layout(lv::SPD_DOT_OFS_X), dotY = c.layout(lv::SPD_DOT_OFS_Y);
  // The loop below includes its end, so max - level + 1 dots appear: with a maximum of 5, level 2
  // gives four dots and level 5 gives one. A level above the maximum makes this negative and draws
  // the bar alone.
  const int dots = std::min(max - level, kMaxGaugeDots);
  for (int i = 0; i <= dots; ++i) {
    // A non-zero direction lays the dots to the right from dotX. Otherwise they climb from the
    // bottom: with a maximum of 5, size 8 and dotY 4, the first dot is at y 44 and the next at 36.
    if (c.layout(lv::SPD_DIR) != 0) {
      DrawSpriteRightMask(AutoGaugeWork, dotX + i * size, AutoGaugeDot, dotY);
    } else {
      DrawSpriteRightMask(AutoGaugeWork, dotX, AutoGaugeDot, max * size + dotY - i * size);
    }
  }
}

void QuickButtons::DrawAutoGauge(int target) {
  Stage& stage = engine_.stage;
  const TGameConfig& c = engine_.config;
  const int placement = c.layout(lv::SPD_TW);
  if (placement == 0) return;
  // Starting from the scene without the gauge removes the dots of the last level. At level 0
  // nothing is drawn over it, so copying it out below erases the gauge.
  AutoGaugeWork.copyFrom(AutoGaugeBackground);
  DrawGaugeMarks();
  const bool shown = stage.messageWindow.WindowShown();
  const int ox = c.layout(lv::SPD_OFS_X), oy = c.layout(lv::SPD_OFS_Y);
  const bool onWindow = placement == 1 || placement == 2;
  const int sx = ox + (onWindow ? WindowX(engine_) : 0);
  const int sy = oy + (onWindow ? WindowY(engine_) : 0);
  // Placement 3 has its own place on the screen and also shows in novel mode; placements 1 and 2
  // need the message window to be shown.
  const bool toScreen = placement == 3 ? NovelMode(engine_) || shown : shown && onWindow;
  // Target 0 draws to the screen picture alone, 1 to the screen, the paint box and the window's
  // pictures, and 2 to the window frame alone.
  if (target == 0 || target == 1) {
    if (toScreen) {
      stage.ScreenImage.copyFrom(AutoGaugeWork, sx, sy);
      if (target == 1) engine_.PB.picture().copyFrom(AutoGaugeWork, sx, sy);
    }
  }
  if (placement == 1 && (target == 1 || target == 2)) {
    // The frame is a picture of the window itself, so the plain offsets are used here and not the
    // screen position.
    stage.messageWindow.WindowFrame.copyFrom(AutoGaugeWork, ox, oy);
    if (target == 1) stage.messageWindow.WindowFrameCache.copyFrom(AutoGaugeWork, ox, oy);
  }
}

bool QuickButtons::CanDrawButtons() const {
  return ButtonsDrawable() && !engine_.stage.backgroundAnimation.BgAnimRunning();
}

void QuickButtons::DrawQuickButtons(int target) {
  Stage& stage = engine_.stage;
  if (!CanDrawButtons()) return;
  auto& vars = engine_.script.vars;
  const int32_t autoLevel = engine_.script.AutoLevel();
  // The Auto button's lit state follows the auto level. When auto is off only state 2 is cleared,
  // so a hover state of 1 survives.
  if (autoLevel != 0) {
    vars.S(SysVar::AutoButton) = 2;
  } else if (vars.S(SysVar::AutoButton) == 2) {
    vars.S(SysVar::AutoButton) = 0;
  }
  DrawAutoGauge(target);
  if (autoLevel != 0) vars.S(SysVar::AutoButton) = 2;
  // A hovered Skip button keeps its hover look; only one in the normal state is lit by skipping.
  if (engine_.run.Skipping() && vars.S(SysVar::SkipButton) == 0) vars.S(SysVar::SkipButton) = 2;
  const bool shown = stage.messageWindow.WindowShown(), novel = NovelMode(engine_);
  for (int id = 1; id <= kButtons; ++id) {
    const Button b = ButtonOf(engine_, id);
    if (!ButtonPresent(engine_, id, b)) continue;
    const int32_t state = ButtonState(engine_, id);
    // The state is a script variable and can hold other values; anything outside 0..2 is shown as
    // normal, which keeps the picture index within the six pictures.
    const int look = state >= kButtonNormal && state <= kButtonOn ? state : kButtonNormal;
    const Bitmap& picture = QuickButtonImages[static_cast<size_t>((b.placement - 1) * 3 + look)];
    if (picture.empty() || b.width <= 0 || b.height <= 0) continue;
    int x, y;
    ScreenPosition(engine_, b, x, y);
    // The mask lies right below the button in the same picture: height 30 at source row 60 has its
    // mask at row 90. Blending from the untouched base into the work picture keeps soft edges from
    // building up over repeated draws.
    BlendMaskedArea({QuickButtonWork, x, y, QuickButtonBase, x, y, picture, b.sourceX, b.sourceY,
                     picture, b.sourceX, b.sourceY + b.height},
                    b.width, b.height, true);
    auto toScreen = [&](bool paintBox) {
      stage.ScreenImage.copyFrom(QuickButtonWork, x, y, x, y, b.width, b.height);
      if (paintBox) engine_.PB.picture().copyFrom(QuickButtonWork, x, y, x, y, b.width, b.height);
    };
    // The window frame takes the button even while the window is hidden or in novel mode; only the
    // copy to the screen depends on those.
    if (b.placement == 1) {
      if (target != 2 && !novel && shown) toScreen(target == 1);
      if (target != 0)
        stage.messageWindow.WindowFrame.copyFrom(QuickButtonWork, b.x, b.y, x, y, b.width,
                                                 b.height);
      if (target == 1)
        stage.messageWindow.WindowFrameCache.copyFrom(QuickButtonWork, b.x, b.y, x, y, b.width,
                                                      b.height);
    } else if (target != 2 && (novel || shown)) {
      toScreen(target == 1);
    }
  }
  // Shown once after the last button, so the player does not see them change one by one.
  if (target == 1) engine_.PB.present();
}

bool QuickButtons::ButtonsDrawable() const {
  const RunState& run = engine_.run;
  return !run.AnimationRunning() &&
         (run.ScreenMode() == ScreenMode::Story || run.ScreenMode() == ScreenMode::PageRewind) &&
         run.SelectMode() != SelectMode::SceneTree;
}

void QuickButtons::DrawControlsOver(Bitmap& target, Placement placement) {
  if (!ButtonsDrawable()) return;
  const TGameConfig& c = engine_.config;
  const bool shown = engine_.stage.messageWindow.WindowShown(), novel = NovelMode(engine_);
  // The gauge: the bar and dots over the target's own pixels, at the gauge's place in it.
  const int gauge = c.layout(lv::SPD_TW);
  int gx = c.layout(lv::SPD_OFS_X), gy = c.layout(lv::SPD_OFS_Y);
  bool gaugeHere = false;
  // A window-sized target has its own origin, so the offsets stay as they are. For the screen,
  // gauge placement 2 is moved by the window's position and 3 is not.
  if (placement == kOnWindow) {
    gaugeHere = gauge == 1;
  } else if (gauge == 2) {
    gaugeHere = shown;
    gx += WindowX(engine_);
    gy += WindowY(engine_);
  } else if (gauge == 3) {
    gaugeHere = novel || shown;
  }
  if (gaugeHere) {
    // DrawGaugeMarks draws only into AutoGaugeWork, so the target's pixels make a round trip
    // through it. At auto level 0 they come back unchanged.
    AutoGaugeWork.copyFrom(target, 0, 0, gx, gy, AutoGaugeWork.width(), AutoGaugeWork.height());
    DrawGaugeMarks();
    target.copyFrom(AutoGaugeWork, gx, gy);
  }
  if (placement == kOnScreen && !novel && !shown) return;
  for (int id = 1; id <= kButtons; ++id) {
    const Button b = ButtonOf(engine_, id);
    if (!ButtonPresent(engine_, id, b) || b.placement != placement) continue;
    const int look = ButtonState(engine_, id) == kButtonOn ? kButtonOn : kButtonNormal;
    const Bitmap& picture = QuickButtonImages[static_cast<size_t>((b.placement - 1) * 3 + look)];
    if (picture.empty() || b.width <= 0 || b.height <= 0) continue;
    // The target is both source and destination, so it must hold a picture without buttons; a
    // second call on the same picture would blend them twice.
    BlendMaskedArea({target, b.x, b.y, target, b.x, b.y, picture, b.sourceX, b.sourceY, picture,
                     b.sourceX, b.sourceY + b.height},
                    b.width, b.height, true);
  }
}

// ---- Hover and click ----

int QuickButtons::QuickButtonAt(int x, int y) {
  for (int id = 1; id <= kButtons; ++id) {
    const Button b = ButtonOf(engine_, id);
    if (!ButtonPresent(engine_, id, b)) continue;
    int bx, by;
    ScreenPosition(engine_, b, bx, by);
    // The right and bottom edges are outside: x 100 with width 30 covers 100 to 129. Where buttons
    // overlap, the lowest id wins.
    if (x >= bx && x < bx + b.width && y >= by && y < by + b.height) return id;
  }
  return 0;
}

// A list of refusals tried in turn; a button that meets none of them is enabled. HoverQuickButtons
// treats a refused button as no button at all.
bool QuickButtons::QuickButtonEnabled(int id) {
  const RunState& run = engine_.run;
  if (run.SelectMode() != SelectMode::None &&
      (id == qb::EraseWindow || id == qb::Backlog || id == qb::WindowDown || id == qb::WindowBack))
    return false;
  if (run.ScreenMode() == ScreenMode::PageRewind && id != qb::Skip && id != qb::VoiceRepeat)
    return false;
  if (engine_.script.AutoLevel() == 0 && (id == qb::AutoFaster || id == qb::AutoSlower))
    return false;
  // Skip is refused only when both hold: the current text has not been read and the player chose
  // to stop at unread text.
  if (id == qb::Skip && engine_.script.commands.TextAlreadyRead == 0 &&
      engine_.settings.StopSkipAtUnread)
    return false;
  if ((id == qb::QuickSave || id == qb::QuickLoad) &&
      (engine_.screens.ReplayKind != 0 || engine_.stage.backgroundAnimation.BgAnimRunning() ||
       run.ScreenMode() != ScreenMode::Story))
    return false;
  return true;
}

void QuickButtons::HoverQuickButtons(int x, int y) {
  Stage& stage = engine_.stage;
  const RunState& run = engine_.run;
  if (!stage.messageWindow.WindowShown() ||
      (run.ScreenMode() != ScreenMode::Story && run.ScreenMode() != ScreenMode::PageRewind))
    return;
  // This also clears the lit states of Auto and Skip; DrawQuickButtons sets them again from the
  // auto level and the skipping flag.
  for (int id = 1; id <= kButtons; ++id) ButtonState(engine_, id) = kButtonNormal;
  int hovered = QuickButtonAt(x, y);
  if (hovered != 0 && !QuickButtonEnabled(hovered)) hovered = 0;
  // Drawing happens only when the hovered button changes, so pointer moves within one button cost
  // no redraw.
  if (hovered != HoveredQuickButton) {
    if (hovered != 0) ButtonState(engine_, hovered) = kButtonHover;
    DrawQuickButtons(1);
  }
  HoveredQuickButton = hovered;
}

void QuickButtons::ResetQuickButtonHover() {
  // The corner (0, 0) stands for "off the buttons", so no button may be placed over it.
  HoverQuickButtons(0, 0);
}

void QuickButtons::AutoModeHook(int) {}

void QuickButtons::FlashQuickButton(int id) {
  ButtonState(engine_, id) = kButtonOn;
  // Target 1 also presents the paint box, so the lit look is visible during the pause. Afterwards
  // only the state returns to normal, and the lit picture stays until the buttons are next drawn.
  DrawQuickButtons(1);
  engine_.platform.clock.sleep(50);
  ButtonState(engine_, id) = kButtonNormal;
}

// The quick buttons' hover is reset when the pointer leaves the paint box: whether it moved
// onto another control since the last check.
bool QuickButtons::HoverControlChanged() {
  const intptr_t control = engine_.window->ControlUnderPointer();
  // The new control is remembered, so each change is reported once and the next call returns false
  // until the pointer moves on again.
  if (control == HoverControl) return false;
  HoverControl = control;
  return true;
}

}  // namespace qrl
