// The idle pass, the 55 ms tick, painting and closing.
#include <algorithm>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Texts.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/shell/Loop.h"
#include "screens/Backlog.h"
#include "screens/ConfigScreen.h"
#include "screens/Gallery.h"
#include "screens/MapControl.h"
#include "screens/Recollection.h"
#include "screens/Screens.h"
#include "screens/SequenceRoll.h"
#include "screens/StaffRoll.h"
#include "screens/SystemData.h"
#include "stage/BackgroundAnimation.h"
#include "stage/ClickWait.h"
#include "stage/Effects.h"
#include "stage/FramePacer.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "stage/Video.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

// S026: the auto-mode level. Scripts may store any value, so the pace it gives is bounded:
// a huge one would stall the story for seconds a pass, a negative one would spin.
constexpr int kMaxAutoPaceMs = 4 * 100 + 15;

// Widens to 64 bits before multiplying, so a huge level cannot overflow ahead of the clamp. Level
// 20 gives 95 ms; level 1000 would give 4015 and is held to 415; level -10 would give -25 and
// becomes 15.
int AutoPaceMs(int32_t autoLevel) {
  const int64_t pace = 4 * static_cast<int64_t>(autoLevel) + 15;
  return static_cast<int>(std::clamp<int64_t>(pace, 15, kMaxAutoPaceMs));
}

// What is left of `length` after the work already done: 8 ms used of 20 leaves 12. An overrun of
// 27 ms gives 0, so the caller never gets a negative delay.
int TimeLeft(Clock& clock, uint32_t passStart, int length) {
  const auto elapsed = static_cast<int64_t>(clock.tickCount() - passStart);
  return static_cast<int>(std::max<int64_t>(0, length - elapsed));
}

}  // namespace

int Loop::AppIdle() {
  Engine& e = engine_;
  ++run_.IdlePassCount;
  const uint32_t passStart = e.platform.clock.tickCount();
  // Both steps come before the early returns below, so a video keeps moving and the debounce keeps
  // running down under the backlog, a prompt or the settings. ClickDebounce counts passes, not
  // milliseconds.
  if (e.stage.video.Panel2Visible) e.stage.video.VideoStep();
  if (ClickDebounce != 0) --ClickDebounce;

  if (e.screens.backlog.BacklogShown) {
    e.screens.backlog.BacklogAutoRepeatStep();
    return TimeLeft(e.platform.clock, passStart, kPassFloorMs);
  }
  if (run_.PromptKind() != PromptKind::None || e.screens.configScreen.ConfigScreenOpen)
    return TimeLeft(e.platform.clock, passStart, kPassFloorMs);

  switch (run_.ScreenMode()) {
    case ScreenMode::Story: {
      // -1 means StoryPass did not end the pass, so the background animation still gets its step.
      // Zero is a real result: the next pass is due at once.
      int result = -1;
      StoryPass(passStart, result);
      if (result >= 0) return result;
      break;
    }
    case ScreenMode::Roll:
      e.screens.sequenceRoll.RollIdleStep();
      break;
    case ScreenMode::Map:
      e.screens.mapControl.MapIdleStep();
      break;
    case ScreenMode::Gallery:
      e.screens.gallery.GalleryHighlightStep();
      break;
    default:
      break;
  }
  BackgroundAnimationStep();
  return TimeLeft(e.platform.clock, passStart, kPassFloorMs);
}

// Mirrors what AppIdle and StoryPass would advance. Anything new that moves per pass must also
// make this false, or it would stand still until the next tick or input.
bool Loop::QuietWait() const {
  const Engine& e = engine_;
  if (run_.ScreenMode() != ScreenMode::Story || run_.PromptKind() != PromptKind::None) return false;
  if (run_.WaitKind() == WaitKind::None && run_.SelectMode() == SelectMode::None) return false;
  if (StartPending || run_.InputLocked() || run_.Skipping() || ClickDebounce ||
      run_.QuitWithoutAsking())
    return false;
  if (e.script.vars.S(SysVar::AutoLevel) != 0) return false;
  return !e.screens.backlog.BacklogShown && !e.screens.configScreen.ConfigScreenOpen &&
         !e.stage.video.Panel2Visible && !BgAnimRunning();
}

// Step 6 of the pass. Sets `result` when the pass ends here.
void Loop::StoryPass(uint32_t passStart, int& result) {
  Engine& e = engine_;
  auto& s = e.script;
  // The flag falls only after StartGame returns, so code running inside it still sees the start as
  // pending. The script gets its first run on a later pass.
  if (StartPending) {
    StartGame();
    StartPending = false;
    result = TimeLeft(e.platform.clock, passStart, kPassFloorMs);
    return;
  }
  // Leaves before the random draw, so locked passes do not advance the generator.
  if (run_.InputLocked()) {
    result = TimeLeft(e.platform.clock, passStart, kPassFloorMs);
    return;
  }
  e.platform.random.rand();  // the generator advances once a pass
  if (run_.QuitWithoutAsking()) engine_.window->RequestClose();
  // The page must be started before EndWait, since EndsPage needs the kind of the wait that is
  // about to end.
  if (run_.Skipping()) {
    if (EndsPage(run_.WaitKind())) s.messagePage.StartNewPage();
    run_.EndWait();
  }
  // These holds are not counted down here: StoryTick lowers TextWaitTicks and clears VoiceWait on
  // the 55 ms tick.
  if (run_.SelectMode() != SelectMode::None || s.interpreter.TextWaitTicks != 0 ||
      run_.WaitKind() != WaitKind::None || s.interpreter.VoiceWait)
    return;
  // Counted in passes, not ticks: a count of 3 uses up three passes and the script runs on the
  // fourth.
  if (s.interpreter.WaitCounter != 0) {
    if (s.interpreter.WaitCounter > 0)
      --s.interpreter.WaitCounter;  // a negative count waits for a click
    return;
  }
  if (run_.InterpreterEnabled()) s.interpreter.RunScript();
  // Read after RunScript, so a level the script has just set already paces this pass. Level 5 asks
  // for 35 ms from the start of the pass instead of the usual 20.
  if (const int32_t autoLevel = s.vars.S(SysVar::AutoLevel); autoLevel != 0) {
    result = TimeLeft(e.platform.clock, passStart, AutoPaceMs(autoLevel));
  }
}

void Loop::BackgroundAnimationStep() {
  engine_.stage.backgroundAnimation.StepBackgroundAnimation();
}

void Loop::Timer1Timer() {
  Engine& e = engine_;
  ++run_.TimerTicks;
  // First, ahead of every return, so the music stream is fed whatever screen or video has the
  // tick.
  e.sound.PumpBgmStream();
  if (e.stage.video.VideoTimerStep()) return;
  if (e.screens.configScreen.ConfigScreenOpen) return;
  e.dev.RefreshWatchList();
  e.stage.effects.TickManpu();
  switch (run_.ScreenMode()) {
    case ScreenMode::Roll:
      e.screens.sequenceRoll.RollTickStep();
      return;
    case ScreenMode::Recollection:
      e.screens.recollection.TickRecollectionDoubleClick();
      return;
    case ScreenMode::StatusScreen:
      return;
    default:
      break;
  }
  if (e.screens.backlog.BacklogShown || run_.InputLocked() ||
      run_.ScreenMode() != ScreenMode::Story)
    return;
  // An open choice takes the whole tick. Under a prompt its timer stands still and StoryTick runs
  // instead.
  if (run_.SelectMode() != SelectMode::None && run_.PromptKind() == PromptKind::None) {
    e.script.choices.SelectionTimerStep();
    return;
  }
  StoryTick();
}

// Steps 9 to 16 of the tick: the story's waits.
void Loop::StoryTick() {
  Engine& e = engine_;
  auto& s = e.script;
  const bool voicePlaying = e.sound.IsVoicePlaying();
  if (!voicePlaying) s.interpreter.VoiceWait = false;
  // A text wait uses up the tick, so the hover check, the deferred music and the auto countdown
  // below stand still until it reaches zero.
  if (s.interpreter.TextWaitTicks != 0) {
    --s.interpreter.TextWaitTicks;
    return;
  }
  if (HoverCheckPending && e.stage.quickButtons.HoverControlChanged()) {
    e.stage.quickButtons.ResetQuickButtonHover();
    HoverCheckPending = false;
  }
  // Counts down one state a tick: from 3, the music starts on the third tick. The state is cleared
  // before PlayBgm, so a new value set during that call would not be wiped.
  switch (engine_.sound.DeferredBgmState) {
    case 1:
      engine_.sound.DeferredBgmState = 0;
      e.sound.PlayBgm(engine_.sound.DeferredBgmNumber);
      break;
    case 2:
      engine_.sound.DeferredBgmState = 1;
      break;
    case 3:
      engine_.sound.DeferredBgmState = 2;
      break;
    default:
      break;
  }
  if (run_.WaitKind() == WaitKind::None || run_.InputLocked() ||
      run_.ScreenMode() != ScreenMode::Story)
    return;
  // With auto mode off, no tick ends the wait; only the cursor moves.
  if (s.vars.S(SysVar::AutoLevel) == 0) {
    if (run_.WaitKind() != WaitKind::PageEndNoCursor) e.stage.clickWait.AnimateClickWaitCursor();
    return;
  }
  // Without a voice, a count of 3 ends the wait on the third tick. A playing voice holds the count
  // at 1, so the wait ends on the first tick that finds the voice silent.
  if (s.interpreter.AutoAdvanceTicks != 0) {
    --s.interpreter.AutoAdvanceTicks;
    if (s.interpreter.AutoAdvanceTicks == 0 && voicePlaying) s.interpreter.AutoAdvanceTicks = 1;
  } else if (voicePlaying) {
    s.interpreter.AutoAdvanceTicks = 1;
  }
  if (s.interpreter.AutoAdvanceTicks != 0) return;
  if (EndsPage(run_.WaitKind()) && engine_.stage.messageWindow.WindowShown())
    s.messagePage.StartNewPage();
  run_.EndWait();
}

void Loop::PBPaint() {
  engine_.stage.PBPaint();
}

bool Loop::FormCloseQuery() {
  Engine& e = engine_;
  if (run_.QuitWithoutAsking()) return true;
  e.screens.systemData.SyncSystemData(0);
  bool canClose = true;
  // A close during an animation, or during any wait a close ends, ends that first; the next
  // close asks.
  const bool waiting = e.stage.framePacer.CloseEndsWait();
  if (run_.AnimationRunning() || waiting) {
    run_.AbortRequest = AbortByClose;
    canClose = false;
  }
  // Refuses the close without showing the question.
  if (run_.InputLocked() || waiting) return false;
  // Paused while the question is up. Both answers run on to ResumeInterpreter below; a return
  // added in between would leave the interpreter paused.
  run_.PauseInterpreter();
  e.screens.staffRoll.StaffRollRequest(2);
  const DialogResult answer = e.platform.dialogs.message(
      texts::kQuitQuestion, e.config.GameTitle, DialogIcon::Question, DialogButtons::OkCancel);
  if (answer == DialogResult::Ok) {
    run_.AbortRequest = AbortByClick;
    e.screens.staffRoll.StaffRollRequest(1);
  } else {
    canClose = false;
  }
  e.screens.staffRoll.StaffRollRequest(3);
  PBPaint();
  run_.ResumeInterpreter();
  return canClose;
}

// Keeps references only, so the engine and the run state must outlive the loop.
Loop::Loop(Engine& engine, RunState& run) : engine_(engine), run_(run) {}

Loop::~Loop() = default;

void Loop::FormDestroy() {
  engine_.script.sounds.ChangeBgm(0);
  // Leaving keeps the player's choice: the next start opens full screen again.
  if (engine_.settings.FullScreenActive) run_.LeaveFullScreen();
}

void Loop::FormResize() {
  if (engine_.settings.FullScreenActive) run_.ForceWindowed();
}

}  // namespace qrl
