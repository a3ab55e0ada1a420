// Background animation ("bg_anim"): building the frames from pictures or from the scene
// shifted and blended (OFS), the order they show in, the idle step, playing once, "END" and
// "RELEASE".
#include "stage/BackgroundAnimation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/TextScan.h"
#include "platform/TextCodec.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/MessageWindow.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

using namespace window;

constexpr int kW = Stage::kLayerWidth, kH = Stage::kLayerHeight;
constexpr int32_t kPlayOnceUnitMs = 30;
// Passes a frame stays: played once, a frame then lasts the longest wait of the pacer.
constexpr int32_t kMaxDelay = FramePacer::kMaxWaitMs / kPlayOnceUnitMs;

bool StartsOrder(const std::string& field) {
  return !field.empty() && (field[0] == '#' || field[0] == '>');
}

// The order after its mark: each character names a slot by `slotOf` (-1 for none); a
// character outside the set or naming a slot beyond the frames ends it.
template <typename SlotOf>
int32_t ReadOrder(const std::string& field, int frames, SlotOf slotOf,
                  std::array<int32_t, BackgroundAnimation::kOrderMax>& order) {
  int32_t length = 0;
  for (size_t i = 1; i < field.size() && length < BackgroundAnimation::kOrderMax; ++i) {
    const int slot = slotOf(field[i]);
    if (slot < 0 || slot >= frames) break;
    order[static_cast<size_t>(length++)] = slot;
  }
  return length;
}

int PictureSlotOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

int OffsetSlotOf(char c) {
  return c - '0';
}

}  // namespace

std::vector<Bitmap*> BackgroundAnimation::RunningFrames() {
  std::vector<Bitmap*> frames;
  for (int k = 0; k < std::min(BgAnim.frameCount, BgAnim.loadedSlots); ++k)
    frames.push_back(&BgAnim.frames[static_cast<size_t>(k)]);
  return frames;
}

const Bitmap* BackgroundAnimation::FrameOnShow() const {
  if (!BgAnimRunning() || BgAnim.currentFrame < 0 || BgAnim.currentFrame >= BgAnim.loadedSlots)
    return nullptr;
  return &BgAnim.frames[static_cast<size_t>(BgAnim.currentFrame)];
}

void BackgroundAnimation::PutCleanWindowAreasBack() {
  const int x = WindowX(engine_), y = WindowY(engine_);
  for (int k = 0; k < std::min(BgAnim.frameCount, BgAnim.loadedSlots); ++k) {
    const auto i = static_cast<size_t>(k);
    BgAnim.frames[i].copyFrom(BgAnim.cleanAreas[i], x, y);
  }
}

void BackgroundAnimation::BlendWindowAreas(const Bitmap& skin) {
  const int w = WindowWidth(engine_), h = WindowHeight(engine_);
  for (int k = 0; k < std::min(BgAnim.frameCount, BgAnim.loadedSlots); ++k) {
    const auto i = static_cast<size_t>(k);
    BlendMaskedArea(
        {BgAnim.windowAreas[i], 0, 0, BgAnim.cleanAreas[i], 0, 0, skin, 0, 0, skin, 0, h}, w, h);
    // The window's buttons and gauge belong to the window in every frame.
    engine_.stage.quickButtons.DrawControlsOver(BgAnim.windowAreas[i], QuickButtons::kOnWindow);
  }
  windowAreasWhole_ = engine_.stage.quickButtons.ButtonsDrawable();
}

void BackgroundAnimation::PutWindowAreasIn() {
  const int x = WindowX(engine_), y = WindowY(engine_);
  for (int k = 0; k < std::min(BgAnim.frameCount, BgAnim.loadedSlots); ++k) {
    const auto i = static_cast<size_t>(k);
    BgAnim.frames[i].copyFrom(BgAnim.windowAreas[i], x, y);
  }
}

void BackgroundAnimation::RunBgAnim(std::string_view arguments) {
  Engine& e = engine_;
  // The script waits while the animation is built; held by a guard that restores what it
  // found, so a cross-fade inside the new page cannot leave it out of step.
  const InputLock::Scope locked(e.run.inputLock);
  const std::string args = UpperCp932(arguments);
  const std::string first = GetField(args, 0);
  if (first == "END") return AdoptFrame();
  if (first == "RELEASE") return Release();
  const bool offsets = first == "OFS";
  BgAnim.delay = std::clamp<int32_t>(ReadNumber(offsets ? GetField(args, 1) : first), 1, kMaxDelay);
  // A delay alone changes the speed of the running animation.
  if (GetField(args, 1).empty()) return;
  if (offsets) {
    StartWithOffsets(args);
  } else {
    StartWithPictures(args);
  }
}

void BackgroundAnimation::MakeSlot(int k) {
  if (k < BgAnim.loadedSlots) return;
  const auto i = static_cast<size_t>(k);
  const int w = WindowWidth(engine_), h = WindowHeight(engine_);
  BgAnim.frames[i] = Bitmap(kW, kH);
  BgAnim.windowAreas[i] = Bitmap(w, h);
  BgAnim.cleanAreas[i] = Bitmap(w, h);
  BgAnim.names[i].clear();
  BgAnim.loadedSlots = k + 1;
}

void BackgroundAnimation::KeepCleanWindowArea(int k) {
  const auto i = static_cast<size_t>(k);
  Bitmap& clean = BgAnim.cleanAreas[i];
  clean.copyFrom(BgAnim.frames[i], 0, 0, WindowX(engine_), WindowY(engine_), clean.width(),
                 clean.height());
}

void BackgroundAnimation::ResetOrder() {
  BgAnim.frameCount = 0;
  for (int k = 0; k < kOrderMax; ++k) BgAnim.order[static_cast<size_t>(k)] = k;
  BgAnim.orderLength = 0;
}

void BackgroundAnimation::StartWithPictures(const std::string& args) {
  ResetOrder();
  BgAnimOffsetMode = false;
  bool ordered = false, playOnce = false;
  int k = 0;
  Bitmap picture;
  for (; k < kSlots; ++k) {
    const std::string field = GetField(args, k + 1);
    if (field.empty()) break;
    if (StartsOrder(field)) {
      ordered = true;
      playOnce = field[0] == '>';
      BgAnim.orderLength = ReadOrder(field, k, PictureSlotOf, BgAnim.order);
      break;
    }
    MakeSlot(k);
    const auto i = static_cast<size_t>(k);
    // Loaded aside and copied in: a frame stays a full screen whatever the picture's size,
    // and a missing picture leaves the frame as the slot held it.
    if (engine_.archives.LoadPicture(field, picture)) BgAnim.frames[i].copyFrom(picture);
    BgAnim.names[i] = field;
    KeepCleanWindowArea(k);
  }
  Run(ordered, playOnce, k);
}

void BackgroundAnimation::StartWithOffsets(const std::string& args) {
  Stage& stage = engine_.stage;
  ResetOrder();
  BgAnimOffsetMode = true;
  bool ordered = false;
  int k = 0;
  for (; k < kSlots; ++k) {
    const std::string levelField = GetField(args, 3 * k + 2);
    if (levelField.empty()) break;
    if (levelField[0] == '#') {
      ordered = true;
      BgAnim.orderLength = ReadOrder(levelField, k, OffsetSlotOf, BgAnim.order);
      break;
    }
    // The level weighs the shifted rows: 0..256. The shift is kept inside the row.
    const int level = std::clamp<int32_t>(ReadNumber(levelField), 0, 256);
    const int x = std::clamp<int32_t>(ReadNumber(GetField(args, 3 * k + 3)), -kW, kW);
    const int y = std::clamp<int32_t>(ReadNumber(GetField(args, 3 * k + 4)), -kH, kH);
    MakeSlot(k);
    Bitmap& frame = BgAnim.frames[static_cast<size_t>(k)];
    frame.copyFrom(stage.SceneImage);
    frame.copyFrom(stage.SceneImage, x, y);
    BgAnim.names[static_cast<size_t>(k)].clear();
    if (level != 0) {
      const int from = std::clamp(x, 0, kW);
      for (int r = std::max(0, -y); r < kH && r + y < kH; ++r)
        BlendPixelsAlpha(stage.ScreenImage.row(r), stage.ScreenImage.row(r + y),
                         frame.row(r) + 3 * from, level, kW - from);
    }
    KeepCleanWindowArea(k);
  }
  Run(ordered, false, k);
}

void BackgroundAnimation::Run(bool ordered, bool playOnce, int frames) {
  // Without an order the frames show in turn. An order that came out empty stays empty: the
  // loop then holds its first frame and playing once shows nothing.
  if (!ordered) BgAnim.orderLength = frames;
  // A new animation starts at the first entry of its order.
  BgAnim.position = 0;
  BgAnim.currentFrame = BgAnim.order[0];
  if (playOnce) return PlayOnce();
  BgAnim.frameCount = frames;
  BgAnim.startPass = engine_.run.IdlePassCount;
  engine_.run.UpdateMenuState();
  engine_.stage.scene.ComposeScreen();
  // The first entry shows whole at once, not only where the text went into the frames.
  ShowFrameOnDisplay();
}

void BackgroundAnimation::PlayOnce() {
  Engine& e = engine_;
  FramePacer& pacer = e.stage.framePacer;
  const int64_t period = std::min<int64_t>(int64_t{BgAnim.delay} * kPlayOnceUnitMs, INT32_MAX);
  // Clicks do not end it; a close of the window does.
  const CloseCutCommand closeCuts(e.run.AbortRequest);
  const RunState::GameWatch game(e.run);
  pacer.StartFramePacer();
  const Bitmap* last = nullptr;
  for (int32_t p = 0; p < BgAnim.orderLength && e.run.AbortRequest != 2;) {
    last = &BgAnim.frames[static_cast<size_t>(BgAnim.order[static_cast<size_t>(p)])];
    e.PB.picture().copyFrom(*last);
    e.PB.present();
    p += pacer.WaitFrame(static_cast<int32_t>(period), WaitCut::Close);
    // A game loaded meanwhile owns the screen and the window: nothing of this one stays.
    if (game.Replaced()) return;
  }
  BgAnim.frameCount = 0;
  e.stage.messageWindow.ForgetWindow();
  // The last frame stays on the screen: a repaint shows it, and the window the next text
  // opens stands over it rather than over the scene from before the animation.
  if (last) {
    e.stage.SceneImage.copyFrom(*last);
    e.stage.ScreenImage.copyFrom(*last);
    e.stage.messageWindow.InvalidateBackdrop();
  }
  e.run.UpdateMenuState();
}

void BackgroundAnimation::StepBackgroundAnimation() {
  Engine& e = engine_;
  const uint32_t passes =
      static_cast<uint32_t>(e.run.IdlePassCount) - static_cast<uint32_t>(BgAnim.startPass);
  if (!BgAnimRunning() || passes == 0 ||
      passes % static_cast<uint32_t>(std::max(BgAnim.delay, 1)) != 0)
    return;
  if (++BgAnim.position >= BgAnim.orderLength) BgAnim.position = 0;
  BgAnim.currentFrame = BgAnim.order[static_cast<size_t>(BgAnim.position)];
  ShowFrameOnDisplay();
}

void BackgroundAnimation::ShowFrameOnDisplay() {
  Engine& e = engine_;
  const Bitmap* frame = FrameOnShow();
  if (!frame) return;
  switch (e.run.ScreenMode()) {
    case ScreenMode::Story:
      // A system screen over the game (backlog, panic screen) or an open selection keeps the
      // paint box and the screen picture it drew.
      if (e.run.SystemScreenUp() || e.run.SelectMode() != SelectMode::None) break;
      // The frame is the screen picture, so that a repaint or a screen that closes shows it.
      e.stage.messageWindow.ShowAnimationFrame(*frame);
      e.stage.scene.PresentScreenImage();
      break;
    case ScreenMode::WindowErased:
      // The erased view shows the animation without its window. The screen picture stays
      // the one from before the erase, window and all, which comes back when the view ends.
      WithoutWindow(BgAnim.currentFrame, e.PB.picture());
      e.PB.present();
      break;
    default:
      break;
  }
}

void BackgroundAnimation::WithoutWindow(int slot, Bitmap& target) const {
  if (slot < 0 || slot >= BgAnim.loadedSlots) return;
  const auto i = static_cast<size_t>(slot);
  target.copyFrom(BgAnim.frames[i]);
  target.copyFrom(BgAnim.cleanAreas[i], WindowX(engine_), WindowY(engine_));
}

void BackgroundAnimation::StopBackgroundAnimation() {
  BgAnim.frameCount = 0;
}

void BackgroundAnimation::AdoptFrame() {
  Engine& e = engine_;
  Stage& stage = e.stage;
  Scene& scene = stage.scene;
  stage.messageWindow.InvalidateBackdrop();
  BgAnim.frameCount = 0;
  if (BgAnimOffsetMode) {
    scene.LoadBackground(scene.BackgroundName);
    scene.ComposeScene();
  } else {
    WithoutWindow(BgAnim.currentFrame, scene.BackgroundLayer);
    // The adopted picture is the background now: a save made from here loads it again.
    if (BgAnim.currentFrame >= 0 && BgAnim.currentFrame < BgAnim.loadedSlots) {
      const std::string& name = BgAnim.names[static_cast<size_t>(BgAnim.currentFrame)];
      if (name.size() <= Scene::kBackgroundNameMax) scene.BackgroundName = name;
    }
    stage.SceneImage.copyFrom(scene.BackgroundLayer);
  }
  // The screen is built on the new scene, so that nothing of the scene from before the
  // animation comes back with a repaint.
  scene.ComposeScreen();
  scene.PresentScreenImage();
  e.script.messagePage.StartNewPage();
  e.run.UpdateMenuState();
}

void BackgroundAnimation::Release() {
  Engine& e = engine_;
  BgAnim.frameCount = 0;
  if (e.settings.MemorySaveMode) {
    for (int k = 0; k < BgAnim.loadedSlots; ++k) {
      const auto i = static_cast<size_t>(k);
      BgAnim.frames[i] = Bitmap();
      BgAnim.windowAreas[i] = Bitmap();
      BgAnim.cleanAreas[i] = Bitmap();
      BgAnim.names[i].clear();
    }
    BgAnim.loadedSlots = 0;
  }
  // Back to the scene under the animation, window and all.
  e.stage.messageWindow.InvalidateBackdrop();
  e.stage.scene.ComposeScreen();
  e.stage.scene.PresentScreenImage();
  e.script.messagePage.StartNewPage();
  e.run.UpdateMenuState();
}

}  // namespace qrl
