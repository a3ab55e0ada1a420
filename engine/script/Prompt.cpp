// The in-screen yes/no prompt: a darkened band across the screen, or the game's own panel
// when _config asks for one. While it is open the input routing sends mouse and keys here.
#include "engine/script/Prompt.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/Blend.h"
#include "stage/CanvasText.h"
#include "stage/GlyphText.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

constexpr int kBandTop = 150, kBandHeight = 88;
constexpr int kTextSize = 32;  // 24 points
constexpr TColor kGrey = 0x808080, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
constexpr int kYesX = 300, kNoX = 390, kLabelY = 44;  // inside the band

// A picture with its mask in the lower half: the size it draws.
Rect ShownRect(const Bitmap& picture, TPromptPanel::Point at) {
  return {at.x, at.y, picture.width(), picture.height() / 2};
}

bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

Bitmap CopyOf(const Bitmap& src, Rect r) {
  Bitmap b(std::max(r.w, 0), std::max(r.h, 0));
  b.copyFrom(src, 0, 0, r.x, r.y, r.w, r.h);
  return b;
}

// Rows i and 87 - i fade in over 16 rows; the middle is at a quarter.
void DarkenBand(Bitmap& band) {
  for (int y = 0; y < band.height(); ++y) {
    const int edge = std::min(y, band.height() - 1 - y);
    const int f = edge < 16 ? 255 - 12 * edge : 63;
    uint8_t* row = band.row(y);
    for (size_t i = 0; i < band.stride(); ++i) row[i] = static_cast<uint8_t>(row[i] * f >> 8);
  }
}

}  // namespace

void Prompt::LoadPromptPanel() {
  Archives& a = engine_.archives;
  PanelPicture = {};
  PanelYes = PanelYesLit = PanelNo = PanelNoLit = {};
  if (engine_.config.PromptPanel.Use == 0) return;
  a.LoadPicture("sys_panel", PanelPicture);
  a.LoadPicture("sys_panel_y1", PanelYes);
  a.LoadPicture("sys_panel_y2", PanelYesLit);
  a.LoadPicture("sys_panel_n1", PanelNo);
  a.LoadPicture("sys_panel_n2", PanelNoLit);
}

// A panel asked for but missing is drawn as the default band, so the question is still seen.
static bool UsesPanel(const Engine& e) {
  return e.config.PromptPanel.Use != 0 && e.script.prompt.PanelPicture.height() >= 2;
}

void Prompt::ShowPrompt(std::string_view text, PromptKind kind) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  Bitmap& pb = e.PB.picture();
  e.run.EnterSystemScreen();
  e.run.UpdateMenuState();
  // An open menu goes while the question is asked, so their texts never meet.
  e.script.choices.HideChoices();
  const TPromptPanel& panel = e.config.PromptPanel;
  // The question stands over what the screen shows, which a command that runs (an effect,
  // an animation played once) may have drawn apart from the screen image; each gets back its
  // own picture as the question closes.
  if (UsesPanel(e)) {
    const Rect area = ShownRect(PanelPicture, panel.Base);
    PromptShownImage = CopyOf(pb, area);
    PromptRestoreImage = CopyOf(stage.ScreenImage, area);
    PromptImage = PromptShownImage;
    DrawSpriteLowerMask(PromptImage, 0, 0, PanelPicture);
    DrawTextCenteredPitch(e, text, area.w / 2 - 10, 30, 0, PromptImage, 13);
    const Rect yes = ShownRect(PanelYesLit, panel.Yes), no = ShownRect(PanelNoLit, panel.No);
    PromptYesLit = CopyOf(PromptImage, yes);
    PromptNoLit = CopyOf(PromptImage, no);
    DrawSpriteLowerMask(PromptYesLit, 0, 0, PanelYesLit);
    DrawSpriteLowerMask(PromptNoLit, 0, 0, PanelNoLit);
    DrawSpriteLowerMask(PromptImage, panel.Yes.x, panel.Yes.y, PanelYes);
    DrawSpriteLowerMask(PromptImage, panel.No.x, panel.No.y, PanelNo);
    stage.ScreenImage.copyFrom(PromptImage, area.x, area.y);
    pb.copyFrom(PromptImage, area.x, area.y);
  } else {
    PromptShownImage = CopyOf(pb, {0, kBandTop, 800, kBandHeight});
    PromptRestoreImage = CopyOf(stage.ScreenImage, {0, kBandTop, 800, kBandHeight});
    PromptImage = PromptShownImage;
    DarkenBand(PromptImage);
    const int width = stage.canvasText.CanvasTextWidth(text, kTextSize);
    stage.canvasText.DrawCanvasTextOn(PromptImage, text, (800 - width) / 2, 12, kTextSize, kWhite);
    stage.canvasText.DrawCanvasTextOn(PromptImage, texts::kYes, kYesX, kLabelY, kTextSize, kGrey);
    stage.canvasText.DrawCanvasTextOn(PromptImage, texts::kNo, kNoX, kLabelY, kTextSize, kYellow);
    pb.copyFrom(PromptImage, 0, kBandTop);
    stage.ScreenImage.copyFrom(PromptImage, 0, kBandTop);
  }
  e.PB.present();
  PromptAnswer = 0;
  e.run.OpenPrompt(kind);
}

int Prompt::AnswerAt(int x, int y) const {
  const Engine& e = engine_;
  if (!UsesPanel(e)) {
    // Only "yes" has a hit area; away from it "no" is the lit one.
    return x > 299 && x < 370 && y > 193 && y < 224 ? 1 : 0;
  }
  const TPromptPanel& panel = e.config.PromptPanel;
  const auto at = [&](TPromptPanel::Point p) {
    return TPromptPanel::Point{panel.Base.x + p.x, panel.Base.y + p.y};
  };
  if (Inside(ShownRect(PanelYesLit, at(panel.Yes)), x, y)) return 1;
  if (Inside(ShownRect(PanelNoLit, at(panel.No)), x, y)) return 2;
  return 0;
}

void Prompt::DrawAnswer(int answer) {
  Engine& e = engine_;
  Bitmap& pb = e.PB.picture();
  if (UsesPanel(e)) {
    const TPromptPanel& panel = e.config.PromptPanel;
    pb.copyFrom(PromptImage, panel.Base.x, panel.Base.y);
    if (answer == 1)
      pb.copyFrom(PromptYesLit, panel.Base.x + panel.Yes.x, panel.Base.y + panel.Yes.y);
    if (answer == 2) pb.copyFrom(PromptNoLit, panel.Base.x + panel.No.x, panel.Base.y + panel.No.y);
    return;
  }
  Stage& stage = e.stage;
  const int top = kBandTop + kLabelY;
  pb.copyFrom(PromptImage, 0, top, 0, kLabelY, 800, kBandHeight - kLabelY);
  stage.canvasText.DrawCanvasTextOn(pb, texts::kYes, kYesX, top, kTextSize,
                                    answer == 1 ? kYellow : kGrey);
  stage.canvasText.DrawCanvasTextOn(pb, texts::kNo, kNoX, top, kTextSize,
                                    answer == 1 ? kGrey : kYellow);
}

void Prompt::PromptMouseMove(int x, int y) {
  const int answer = AnswerAt(x, y);
  if (answer != PromptAnswer) {
    DrawAnswer(answer);
    engine_.PB.present();
  }
  PromptAnswer = answer;
}

void Prompt::ShowLitAnswer() {
  if (engine_.run.PromptKind() == PromptKind::None || PromptImage.empty()) return;
  DrawAnswer(PromptAnswer);
}

void Prompt::ClosePrompt(MouseButton button, bool keepScreen) {
  Engine& e = engine_;
  if (!keepScreen) {
    const bool panel = UsesPanel(e);
    const int x = panel ? e.config.PromptPanel.Base.x : 0;
    const int y = panel ? e.config.PromptPanel.Base.y : kBandTop;
    e.stage.ScreenImage.copyFrom(PromptRestoreImage, x, y);
    e.PB.picture().copyFrom(PromptShownImage, x, y);
    e.PB.present();
    e.script.choices.ShowChoicesAgain();
  }
  PromptImage = PromptRestoreImage = PromptShownImage = PromptYesLit = PromptNoLit = {};
  e.run.LeaveSystemScreen();
  e.run.UpdateMenuState();
  e.stage.quickButtons.DrawQuickButtons(1);
  // The question is gone before its answer acts: the waits of a load's banner run, where
  // waits hold while a question is open.
  const PromptKind kind = e.run.PromptKind();
  e.run.ClosePrompt();
  if (button != MouseButton::Right && PromptAnswer == 1) {
    // A refused quick load tells the player itself; a missing slot changes nothing.
    if (kind == PromptKind::QuickLoad) (void)e.screens.saveSlots.LoadSlot(99, false);
    if (kind == PromptKind::ReturnToTitle) engine_.script.interpreter.ReturnToTitle();
  } else if (!keepScreen) {
    // The band took the lit entry of an open click map or tree off the screen.
    e.stage.LightAnswers();
    e.PB.present();
    e.stage.FollowPointer();
  }
}

}  // namespace qrl
