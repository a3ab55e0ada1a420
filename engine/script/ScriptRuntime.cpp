// The script runtime: its components, made and destroyed in order, and the settings applied
// again after the settings screens.
#include "engine/script/ScriptRuntime.h"

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/Expressions.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScreenEffects.h"
#include "engine/script/ScriptSounds.h"
#include "platform/TextCodec.h"
#include "screens/Gallery.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {

// Each component gets the engine itself, not this object. The public references are declared after
// the owning pointers in the class, so a pointer is filled before its reference binds to it.
// Moving the references ahead of the pointers in the header would bind them to nothing.
ScriptRuntime::ScriptRuntime(Engine& engine)
    : expressions_(std::make_unique<Expressions>(engine)),
      interpreter_(std::make_unique<Interpreter>(engine)),
      commands_(std::make_unique<Commands>(engine)),
      messagePage_(std::make_unique<MessagePage>(engine)),
      choices_(std::make_unique<Choices>(engine)),
      prompt_(std::make_unique<Prompt>(engine)),
      screenEffects_(std::make_unique<ScreenEffects>(engine)),
      sounds_(std::make_unique<ScriptSounds>(engine)),
      expressions(*expressions_),
      interpreter(*interpreter_),
      commands(*commands_),
      messagePage(*messagePage_),
      choices(*choices_),
      prompt(*prompt_),
      screenEffects(*screenEffects_),
      sounds(*sounds_),
      engine_(engine) {}

// The components go in the reverse of the order they were made.
ScriptRuntime::~ScriptRuntime() {
  // The variables, flags and strings are declared before these pointers, so they still exist while
  // the components' destructors run.
  sounds_.reset();
  screenEffects_.reset();
  prompt_.reset();
  choices_.reset();
  messagePage_.reset();
  commands_.reset();
  interpreter_.reset();
  expressions_.reset();
}

bool ScriptRuntime::LoadScript(std::string_view name, int mode) {
  // An unknown mode is turned away before anything changes.
  if (mode != 1 && mode != 2) return false;
  // This and the clearing of InsertedText come before the load, so both hold even when the archive
  // has no such script. The recollection mark below waits for success.
  engine_.screens.gallery.NoteReplayScene(name);
  interpreter.InsertedText.clear();
  if (!engine_.archives.LoadScript(name, mode)) return false;
  engine_.screens.recollection.MarkRecollectionSeen(UpperCp932(name));
  // Only the main script restarts the interpreter. An auxiliary load leaves the main script's wait
  // and resume position as they are.
  if (mode == 1) {
    interpreter.FetchNextLine = 1;
    engine_.run.ResumeInterpreter();
    vars.S(SysVar::SaveResumePosition) = 0;
  }
  return true;
}

void ScriptRuntime::ApplySettings() {
  Engine& e = engine_;
  RunState& run = e.run;
  // The flag makes the costly rebuild run once per font change. The skin comes first because the
  // backdrop is composed from it, and the old backdrop is invalidated in between.
  if (e.screens.FontRedrawPending) {
    e.screens.FontRedrawPending = false;
    e.stage.messageWindow.BuildWindowSkin();
    e.stage.messageWindow.InvalidateBackdrop();
    e.stage.messageWindow.ComposeWindowBackdrop();
    ResetGlyphCache(e);  // takes face and weight of the settings
    // The page on the screen is drawn again with the new font and colours at once (transition
    // 0 would show nothing until the next page).
    if (run.ScreenMode() == ScreenMode::Story && run.SelectMode() == SelectMode::None) {
      e.screens.saveSlots.ReloadScenePictures();
      e.stage.scene.UpdateScreen(effect::Cut);
    }
  }
  // The stored value is the reverse of the flag: 0, or no value at all, means the text delay is
  // on. It is read before the early return below, so it takes effect even when the screen mode
  // stays the same.
  e.settings.TextDelayOn = ReadSetting(e, "Delay", 0) == 0;
  TUserSettings& s = e.settings;
  if (s.FullScreenActive == s.FullScreenSetting) return;
  // PumpMessages below can deliver input in the middle of the switch, and the lock makes the input
  // handlers turn most of it away.
  run.inputLock.Lock();
  if (s.FullScreenActive) {
    e.platform.clock.sleep(1000);
    e.platform.pump.PumpMessages();
    run.LeaveFullScreen();
  }
  if (s.FullScreenSetting) {
    run.EnterFullScreen();
    e.platform.clock.sleep(1000);
    e.platform.pump.PumpMessages();
  }
  run.inputLock.Unlock();
}

void ScriptRuntime::EndChoiceReplay() {
  // Choices recorded past the replay position are dropped: with 8 recorded and 3 replayed, the
  // count becomes 3 and the next choice follows the third.
  vars.S(SysVar::ChoiceRecordMode) = 1;
  vars.S(SysVar::ChoiceRecordCount) = vars.S(SysVar::ChoiceReplayIndex);
}

}  // namespace qrl
