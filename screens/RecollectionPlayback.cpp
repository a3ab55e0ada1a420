// Recollection playback: one scene or a record slot replayed as "k_" + each script name, the
// return to the screen after the last, and the quick slideshow of a scene's pictures.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "platform/TextCodec.h"
#include "screens/Recollection.h"
#include "screens/Screens.h"
#include "stage/Blend.h"
#include "stage/Effects.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

// Replays listed scenes through the script interpreter, and separately flashes through the
// pictures of one scene. Both kinds of replay fill RecollectionQueue, and StartQueuedScene
// launches the entry at RecollectionQueuePos. PlayNextRecollectionScene moves the position on
// until no scene can be started, then ReturnToRecollection restores the script state and the
// screen. The slideshow does not run its script: it picks out the picture lines and drives the
// scene itself, pumping messages so that a press can change SlideshowState.
constexpr int kSlideshowStepMs = 100;
constexpr int32_t kRecollectionMusic = 11;

}  // namespace

// The bounds test comes first because a queue with all 50 entries used has no closing 0. It does
// not tell whether the next scene's script exists.
bool Recollection::NextSceneQueued() const {
  const size_t next = static_cast<size_t>(RecollectionQueuePos) + 1;
  return next < RecollectionQueue.size() && RecollectionQueue[next] != 0;
}

// The scene at the queue position; false when the queue ends there or the scene's replay
// script is missing (playback then ends, and the screen comes back).
bool Recollection::StartQueuedScene() {
  Engine& e = engine_;
  Interpreter& s = e.script.interpreter;
  if (RecollectionQueuePos < 0 || RecollectionQueuePos >= kSlotEntries) return false;
  const int32_t q = RecollectionQueue[static_cast<size_t>(RecollectionQueuePos)];
  // A 0 entry ends the queue, and an index outside the list is treated the same way.
  if (q <= 0 || static_cast<size_t>(q) >= RecollectionScriptNames.size()) return false;
  const std::string target = "k_" + RecollectionScriptNames[static_cast<size_t>(q)];
  // Loading comes before any change of state, so on failure the callers can simply return with the
  // screen still open.
  if (!e.script.commands.LoadMainScript(target)) return false;
  e.run.LeaveScreen();
  // This value marks a recollection replay; PlayNextRecollectionScene does nothing without it.
  e.screens.ReplayKind = 2;
  s.CallDepth = 0;
  s.ScriptName = target;
  e.run.ResetRunState();
  e.stage.messageWindow.ForgetWindow();
  return true;
}

void Recollection::PlayRecollectionScene(int32_t scene) {
  Engine& e = engine_;
  RunState& run = e.run;
  // Clearing the queue leaves a 0 behind the scene, so playback ends after it.
  RecollectionQueue.fill(0);
  RecollectionQueue[0] = scene;
  RecollectionQueuePos = 0;
  if (!StartQueuedScene()) return;
  // Set after the start has succeeded, so that a failed one leaves menus and hover untouched.
  e.script.vars.S(4) = 0;
  e.script.WindowActionsAllowed() = 1;
  run.Menus.Show(MenuItem::N2, true);
  run.Menus.Show(MenuItem::N19, true);
  run.UpdateMenuState();  // no saving or loading during the playback
  RecollectionHover = 0;
}

void Recollection::PlayRecordSlot() {
  Engine& e = engine_;
  RunState& run = e.run;
  // The queue is a copy, so the slot itself is not touched by the playback.
  RecollectionQueue = Slot();
  if (RecollectionQueue[0] == 0) return;
  RecollectionQueuePos = 0;
  if (!StartQueuedScene()) return;
  // Item N1 is shown just while another scene follows; a slot with one scene starts without it.
  run.Menus.Show(MenuItem::N1, NextSceneQueued());
  run.Menus.Show(MenuItem::N2, true);
  run.Menus.Show(MenuItem::N19, true);
  run.UpdateMenuState();  // no saving or loading during the playback
  RecollectionHover = 0;
  e.script.WindowActionsAllowed() = 1;
  e.script.vars.S(4) = 0;
}

void Recollection::PlayNextRecollectionScene(int stopNow) {
  Engine& e = engine_;
  if (e.screens.ReplayKind != 2) return;
  e.sound.StopSeLoop();
  if (stopNow == 0) {
    // With a queue of 12, 40, 0 the first call starts 40 and the second finds the 0 and goes back
    // to the screen. A missing script ends the playback too, even if more scenes follow it.
    RecollectionQueuePos += 1;
    if (StartQueuedScene()) {
      RunState& run = e.run;
      run.Menus.Show(MenuItem::N1, NextSceneQueued());
      run.Menus.Show(MenuItem::N2, true);
      run.Menus.Show(MenuItem::N19, true);
      e.window->ShowMenuState(run.Menus);
      return;
    }
  }
  ReturnToRecollection();
}

void Recollection::ReturnToRecollection() {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  RunState& run = e.run;
  // Cleared first, so a further call of PlayNextRecollectionScene returns at its check.
  e.screens.ReplayKind = 0;
  run.ResetRunState();
  e.stage.effects.DropManpu();
  // Comes after ResetRunState, which would otherwise reset what is put back here.
  RestoreScriptState(e, RecollectionReturn);
  e.stage.scene.OverlayName.clear();
  s.vars.S(35) = 0;
  engine_.stage.messageWindow.ForgetWindow();
  run.EnterScreen(ScreenMode::Recollection);
  RedrawScreen();
  // Hides the items the playback showed, before UpdateMenuState brings the menu up to date.
  for (MenuItem item : {MenuItem::N1, MenuItem::N2, MenuItem::N19}) run.Menus.Show(item, false);
  s.sounds.ChangeBgm(kRecollectionMusic);
  run.UpdateMenuState();  // loading as the game allows it; saving stays off on the screen
  s.WindowActionsAllowed() = 0;
  for (int n : {9, 10, 11}) s.vars.S(n) = 0;
}

// ---- The slideshow ----

void Recollection::PlayRecollectionSlideshow(std::string_view scriptName) {
  Engine& e = engine_;
  Scene& scene = e.stage.scene;
  // Labels and headers have an empty script name, so they end here, before the state becomes 1.
  if (scriptName.empty() || !e.script.LoadScript(scriptName, 2)) return;
  SlideshowLines.clear();
  // The loop has no step of its own: ReadAuxLine moves `at` on.
  for (uint32_t at = 0; at < e.archives.AuxScriptText.length;) {
    std::string line = UpperCp932(e.archives.ReadAuxLine(at));
    for (std::string_view command : {"GRA", "GRB", "SPR"}) {
      // The command must start at the second character. This also guarantees the four characters
      // that the substr below relies on.
      if (line.find(command) == 1) {
        SlideshowLines.push_back(line);
        break;
      }
    }
  }
  SlideshowState = 1;
  // Declared outside the loop, so a picture of some other kind keeps the wait of the one before
  // it.
  int waits = 0;
  for (const std::string& line : SlideshowLines) {
    if (SlideshowState != 1) break;
    const std::string_view command = std::string_view(line).substr(1, 3);
    // The argument starts after one separator: in "xGRA #n1" it is "#n1".
    const std::string arg = line.size() > 5 ? line.substr(5) : std::string();
    if (command == "GRB") {
      // The background is loaded without being shown; it appears with the next composed picture.
      scene.LoadBackground(arg);
      continue;
    }
    if (command == "SPR") {
      scene.SetSpriteList(arg);
      waits = 1;
    } else {
      const char kind = arg.empty() ? '\0' : arg[0];
      if (kind == 'S') continue;
      if (kind == '#') {
        scene.LoadBackground(arg);
        scene.SpriteCount = 0;
        waits = 5;
      } else if (kind == 'A') {
        // Without a comma, find gives npos and the whole argument is the name.
        e.archives.LoadPicture(arg.substr(0, arg.find(',')), scene.BackgroundLayer);
        scene.SpriteCount = 0;
        waits = 5;
      } else if (kind == 'B') {
        scene.SetSpriteList(arg);
        waits = 1;
      }
    }
    scene.ComposeScene();
    ShowSlideshowPicture(waits);
  }
  Present();
  SlideshowState = 0;
}

// The scene over the screen, then `waits` steps of 100 ms while messages are handled; a click
// on the screen meanwhile asks the slideshow to stop.
void Recollection::ShowSlideshowPicture(int waits) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  if (stage.WorkImage.width() != Stage::kLayerWidth ||
      stage.WorkImage.height() != Stage::kLayerHeight)
    stage.WorkImage = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  BlendImages(stage.ScreenImage, stage.SceneImage, stage.WorkImage, 80);
  e.PB.picture().copyFrom(stage.WorkImage);
  e.PB.present();
  // Five waits hold a picture for about half a second, and zero waits show it without a pause.
  for (int i = 0; i < waits && SlideshowState == 1; ++i) {
    e.platform.pump.PumpMessages();
    // The pump may just have delivered the press; checking again saves one more sleep.
    if (SlideshowState != 1) break;
    e.platform.clock.sleep(kSlideshowStepMs);
  }
}

}  // namespace qrl
