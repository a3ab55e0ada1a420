// Effect scripts ("effect"): flashes, negatives and shakes read from the definition script
// "effect"; overlay animations ("efxanim "): numbered masked pictures over the screen.
#include "stage/Effects.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/TextScan.h"
#include "platform/TextCodec.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

using Step = Effects::TEffectStep;
using Kind = Effects::StepKind;

constexpr int kMaxPairs = 100;  // code and wait pairs of an "F" line
constexpr int kMaxFields = 99;  // waits of an "N" line, offset pairs of an "S" line
constexpr int32_t kDefaultEfxInterval = 50;
constexpr int kMaxEfxFrames = 100;

// A wait as the script gives it; none, zero or negative waits one millisecond.
int32_t Wait(std::string_view field) {
  return std::max<int32_t>(ReadNumber(field), 1);
}

Bgr ColorOf(TColor c) {
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

// One "F" code: "F" alone, "F" + red, green, blue digits, or those and a level digit.
bool FlashStep(std::string_view code, int32_t wait, Step& step) {
  step = {Kind::Normal, wait, 0, 0};
  if (code.size() == 1) return true;
  if (code.size() != 4 && code.size() != 5) return false;
  step.value =
      ColorDigitValue(code[1]) + 256 * ColorDigitValue(code[2]) + 65536 * ColorDigitValue(code[3]);
  step.kind = Kind::Fill;
  if (code.size() == 5) {
    step.kind = Kind::Blend;
    step.level = ColorDigitValue(code[4]);
  }
  return true;
}

// The steps of one line of a block, appended while there is room.
void ReadEffectLine(const std::string& line, std::vector<Step>& steps) {
  const auto add = [&](const Step& step) {
    if (steps.size() < Effects::kMaxEffectSteps) steps.push_back(step);
  };
  switch (line[0]) {
    case 'F':
      for (int i = 0; i < kMaxPairs; ++i) {
        const std::string code = GetField(line, 2 * i);
        if (code.empty() || code[0] != 'F') break;
        Step step;
        if (FlashStep(code, Wait(GetField(line, 2 * i + 1)), step)) add(step);
      }
      break;
    case 'N':
      for (int i = 1; i <= kMaxFields; ++i) {
        const std::string wait = GetField(line, i);
        if (wait.empty()) break;
        add({i % 2 ? Kind::Negative : Kind::Normal, Wait(wait), 0, 0});
      }
      break;
    case 'S': {
      const int32_t wait = Wait(GetField(line, 1));
      for (int i = 0; i < kMaxFields; ++i) {
        const std::string x = GetField(line, 2 + 2 * i);
        if (x.empty()) break;
        add({Kind::MoveWindow, wait, ReadNumber(x), ReadNumber(GetField(line, 3 + 2 * i))});
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::vector<Effects::TEffectStep> Effects::ReadEffectSteps(std::string_view label) const {
  const Archives& archives = engine_.archives;
  const std::string wanted = ":" + UpperCp932(label);
  std::vector<Step> steps;
  uint32_t at = 0;
  const uint32_t end = archives.AuxScriptText.length;
  while (at < end && UpperCp932(archives.ReadAuxLine(at)) != wanted) {
  }
  while (at < end) {
    const std::string line = UpperCp932(archives.ReadAuxLine(at));
    if (line.empty()) continue;
    if (line[0] == ':') break;
    ReadEffectLine(line, steps);
  }
  return steps;
}

void Effects::PlayEffectScript(std::string_view label) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  if (!e.script.LoadScript("effect", 2)) return;
  EffectSteps = ReadEffectSteps(label);
  if (EffectSteps.empty()) return;
  // The story waits; clicks and keys meanwhile would run menus and saves mid-command.
  const InputLock::Scope locked(e.run.inputLock);
  // Clicks do not end an effect; a close of the window does.
  const CloseCutCommand closeCuts(e.run.AbortRequest);
  const RunState::GameWatch game(e.run);
  EffectPlayback play;
  stage.framePacer.StartFramePacer();
  for (const Step& step : EffectSteps) {
    ShowEffectStep(step, play);
    stage.framePacer.WaitFrame(step.wait, WaitCut::Close);
    if (e.run.AbortRequest == AbortByClose || game.Replaced()) break;
  }
  stage.scene.PresentScreenImage();
}

void Effects::ShowEffectStep(const TEffectStep& step, EffectPlayback& play) {
  Stage& stage = engine_.stage;
  Scene& scene = stage.scene;
  // The picture moves inside the window, the window itself stays put; it stays moved through
  // the following steps until the next move or the end.
  switch (step.kind) {
    case StepKind::MoveWindow:
      play.dx = step.value;
      play.dy = step.level;
      scene.DrawShakeFrame(play.dx, play.dy);
      break;
    case StepKind::Normal:
      scene.DrawShakeFrame(play.dx, play.dy);
      break;
    case StepKind::Fill: {
      Bitmap fill(Stage::kLayerWidth, Stage::kLayerHeight);
      fill.fill(ColorOf(static_cast<TColor>(step.value)));
      scene.DrawShakeFrame(fill, play.dx, play.dy);
      break;
    }
    case StepKind::Blend:
      stage.PreviousScreen.fill(ColorOf(static_cast<TColor>(step.value)));
      BlendImages(stage.PreviousScreen, stage.ScreenImage, stage.WorkImage, step.level);
      play.negativeReady = false;
      scene.DrawShakeFrame(stage.WorkImage, play.dx, play.dy);
      break;
    case StepKind::Negative:
      if (!play.negativeReady) {
        stage.WorkImage.copyFrom(stage.ScreenImage);
        for (size_t i = 0; i < stage.WorkImage.byteSize(); ++i)
          stage.WorkImage.data()[i] = static_cast<uint8_t>(~stage.WorkImage.data()[i]);
        play.negativeReady = true;
      }
      scene.DrawShakeFrame(stage.WorkImage, play.dx, play.dy);
      break;
  }
}

void Effects::PlayEfxAnim(std::string_view arguments) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  const std::string name = GetField(arguments, 0);
  const std::string intervalField = GetField(arguments, 1);
  const int32_t interval =
      intervalField.empty() ? kDefaultEfxInterval : std::max<int32_t>(ReadNumber(intervalField), 1);
  std::vector<int32_t> frames;
  for (int k = 0; k < kMaxEfxFrames; ++k) {
    const std::string field = GetField(arguments, 2 + k);
    if (field.empty()) break;
    frames.push_back(ReadNumber(field));
  }
  if (frames.empty()) {
    for (int k = 0; k < kMaxEfxFrames; ++k) frames.push_back(k);
  }

  const InputLock::Scope locked(e.run.inputLock);
  // Clicks do not end the animation; a close of the window does.
  const CloseCutCommand closeCuts(e.run.AbortRequest);
  const RunState::GameWatch game(e.run);
  // Each frame is loaded into a picture of its own, so no layer takes the frame's size.
  Bitmap frame;
  constexpr int kW = Stage::kLayerWidth, kH = Stage::kLayerHeight;
  stage.framePacer.StartFramePacer();
  for (size_t i = 0; i < frames.size();) {
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", static_cast<int>(frames[i]));
    // A picture without both halves of a full screen is as good as missing.
    if (!e.archives.LoadPicture(name + number, frame) || frame.width() < 2 * kW ||
        frame.height() < kH)
      break;
    for (int r = 0; r < kH; ++r)
      MaskBlendRun(stage.ScreenImage.row(r), frame.row(r), stage.WorkImage.row(r),
                   frame.row(r) + 3 * kW, 3 * kW / kGroupBytes);
    e.PB.picture().copyFrom(stage.WorkImage);
    e.PB.present();
    i += static_cast<size_t>(stage.framePacer.WaitFrame(interval, WaitCut::Close));
    if (e.run.AbortRequest == AbortByClose || game.Replaced()) break;
  }
  stage.scene.PresentScreenImage();
}

}  // namespace qrl
