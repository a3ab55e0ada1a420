// Page rewind: the player pages back through the stored pages, each drawn as it looked, and
// returns to the present.
#include <array>
#include <cstring>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "screens/PageHistory.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/MessageDrawing.h"
#include "stage/MessageWindow.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {

namespace {

constexpr int kHistoryColorCode = 4;
constexpr size_t kFirstVoiceMax = 128;

// S039 comes from scripts and save slots: anything but 0 counts as a provisional page.
int Provisional(Engine& e) {
  return e.script.PageProvisional() != 0 ? 1 : 0;
}

std::string_view FieldText(const char* data, size_t size) {
  return {data, strnlen(data, size)};
}

}  // namespace

void PageHistory::StartPageRewind() {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  if (s.vars.S(SysVar::WindowActionsAllowed) == 0 || PageHistoryCount <= 1 ||
      e.run.ScreenMode() == ScreenMode::PageRewind)
    return;
  RewindSavedNovelMode = s.NovelMode();
  // All twenty layout words: the x of each slot, then the y.
  for (int k = 0; k < 20; ++k)
    rewindSpritePos_[static_cast<size_t>(k)] = s.vars.S(SysVar::SpriteLayoutX, k);
  rewindSpriteList_ = e.stage.scene.SpriteListText;
  e.run.EnterSystemScreen();
  e.run.UpdateMenuState();
  RewindDepth = 2;
  e.run.EnterScreen(ScreenMode::PageRewind);
  ShowHistoryPage(HistorySlot(int64_t{PageHistoryCount} + Provisional(e) - RewindDepth));
}

void PageHistory::StepPageRewind(int step) {
  Engine& e = engine_;
  if (e.run.ScreenMode() != ScreenMode::PageRewind) return;
  if (step == 1) {
    if (RewindDepth >= kHistoryPages ||
        int64_t{PageHistoryCount} + Provisional(e) - RewindDepth <= 0)
      return;
    ++RewindDepth;
  } else {
    --RewindDepth;
    if (RewindDepth <= 1) return EndPageRewind();
  }
  ShowHistoryPage(HistorySlot(int64_t{PageHistoryCount} + Provisional(e) - RewindDepth));
}

void PageHistory::ShowHistoryPage(int slot) {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  Stage& stage = e.stage;
  TPageHistory& h = Pages;
  const auto n = static_cast<size_t>(HistorySlot(slot));

  const std::string_view names =
      FieldText(h.HistorySceneNames[n].data(), h.HistorySceneNames[n].size());
  const std::string background = GetField(names, 0);
  const std::string_view sprites = names.substr(std::min(background.size() + 1, names.size()));
  for (size_t k = 0; k < 10; ++k) {
    s.vars.S(SysVar::SpriteLayoutX, static_cast<int>(k)) = h.HistorySpriteX[n][k];
    s.vars.S(SysVar::SpriteLayoutY, static_cast<int>(k)) = h.HistorySpriteY[n][k];
  }
  stage.scene.LoadBackground(background);
  stage.scene.SetSpriteList(sprites);
  stage.scene.ComposeScene();
  stage.messageWindow.InvalidateBackdrop();
  s.NovelMode() = h.HistoryNovelMode[n];

  if (window::NovelMode(e)) {
    stage.messageWindow.ComposeWindowBackdrop();
    stage.ScreenImage.copyFrom(stage.messageWindow.NovelBackdrop);
  } else {
    stage.ScreenImage.copyFrom(stage.SceneImage);
    stage.messageWindow.ComposeWindowBackdrop();
    stage.ScreenImage.copyFrom(stage.messageWindow.WindowFrame, window::WindowX(e),
                               window::WindowY(e));
  }

  // The whole page in the history colour; the paint box gets the finished screen below.
  static const auto kColors = [] {
    std::array<uint8_t, TextGridView::kRows * TextGridView::kColumns> c{};
    c.fill(kHistoryColorCode);
    return c;
  }();
  static_assert(sizeof(h.HistoryText[n]) == kColors.size());
  const TextGridView view{
      std::span<const uint8_t, TextGridView::kRows * TextGridView::kColumns>(
          reinterpret_cast<const uint8_t*>(h.HistoryText[n].data()), kColors.size()),
      kColors, false};
  ScreenTargets targets{stage.ScreenImage, nullptr};
  RedrawMessageText(
      stage.glyphs, MessageTextLayout(e), view, s.DefaultTextColor(),
      [&stage](std::string_view name) { stage.messageWindow.DrawNamePlate(name); }, targets);
  stage.messageWindow.SelectTextColor(0);

  const std::string_view voices = FieldText(h.HistoryVoices[n].data(), h.HistoryVoices[n].size());
  const std::string_view voice = voices.substr(0, std::min(voices.find(' '), kFirstVoiceMax));
  if (!voice.empty()) s.sounds.PlayNamedSound(voice);
  stage.scene.PresentScreenImage();
}

void PageHistory::EndPageRewind() {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  if (e.run.ScreenMode() != ScreenMode::PageRewind) return;
  s.DefaultTextColor() = 0xFFFFFF;
  e.stage.messageWindow.SelectTextColor(0);
  s.vars.S(SysVar::SkipButton) = 0;
  // The sprites come back as they were when the rewind began: the newest stored page may be
  // older than what the screen showed (a page in print has not been stored yet).
  for (int k = 0; k < 20; ++k)
    s.vars.S(SysVar::SpriteLayoutX, k) = rewindSpritePos_[static_cast<size_t>(k)];
  e.stage.scene.SpriteListText = rewindSpriteList_;
  s.NovelMode() = RewindSavedNovelMode;
  e.run.LeaveScreen();
  e.screens.saveSlots.ReloadScenePictures();
  e.stage.scene.UpdateScreen(effect::QuickCrossFade);
  e.run.LeaveSystemScreen();
  e.run.UpdateMenuState();
}

}  // namespace qrl
