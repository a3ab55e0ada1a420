// Small services shared by commands, menus and screens: sounds by name, the music switch, skip
// and auto stop, and the settings applied again after the settings screens.
#include "engine/Engine.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ServicesStubs.h"
#include "engine/shell/Loop.h"
#include "platform/TextCodec.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

namespace {

// Searches the archives in turn and stops at the first that holds the name.
bool InAny(const TArchiveIndex* indexes, size_t count, const std::string& name) {
  for (size_t i = 0; i < count; ++i)
    if (indexes[i].find(name) >= 0) return true;
  return false;
}

// Takes the array's length from its type, so callers cannot pass a wrong count.
template <size_t N>
bool InAny(const TArchiveIndex (&indexes)[N], const std::string& name) {
  return InAny(indexes, N, name);
}

}  // namespace

void ScriptRuntime::PlayNamedSound(std::string_view name) {
  if (engine_.loop.Skipping) return;
  engine_.sound.PlayVoiceOrSe(name);
}

bool ScriptRuntime::SoundExists(std::string_view name) {
  // The name is upper-cased once, and the same spelling is looked up in the voice, wave and effect
  // archives.
  const std::string upper = UpperCp932(name);
  const Archives& a = engine_.archives;
  return InAny(a.OggVoiceIndexes, upper) || InAny(a.WavArchiveIndexes, upper) ||
         InAny(a.SeArchiveIndexes, upper);
}

void ScriptRuntime::ChangeBgm(int32_t n) {
  // A negative number fades the music out at that speed.
  const int32_t request = n < 0 ? 0 : n;
  // A fade speed exists only for negative input: 5 gives request 5 and fade 0, while -5 gives
  // request 0 and fade 5. Plain 0 has neither and stops the music at once.
  const int32_t fade = n < 0 ? (n == INT32_MIN ? INT32_MAX : -n) : 0;
  int32_t& requested = vars.S(3);
  int32_t& playing = vars.S(5);
  requested = request;
  // This also covers a fade asked for when nothing plays: request and playing are both 0, so no
  // fade starts.
  if (request == playing) return;  // the same music keeps playing
  Sound& sound = engine_.sound;
  if (engine_.settings.SoundSettings[11] == 0) {  // music switched off: only stop
    // The stream is stopped only if one was started; the request stored above survives for when
    // music is switched on again.
    if (playing != 0) sound.StopBgmStream();
    playing = 0;
    return;
  }
  if (request > 0)
    sound.PlayBgm(request);
  else if (fade > 0)
    sound.StartBgmFadeOut(fade);
  else
    sound.StopBgmStream();
  playing = request;
}

void ScriptRuntime::RestartBgm() {
  const int32_t kept = vars.S(3);
  // Goes through silence so that the second call finds a playing number that differs from the kept
  // one. The first call overwrites S003, which is why it was copied beforehand.
  ChangeBgm(0);
  ChangeBgm(kept);
  vars.S(3) = kept;
}

void ScriptRuntime::StopSkipAndAuto(int force) {
  // A nonzero force overrides the player's setting; without it, skip and auto go on unless
  // BreakOnSelect is set.
  if (!engine_.settings.BreakOnSelect && !force) return;
  StopSkip();
  // Only the current level is cleared. The remembered level stays, so auto mode can start again at
  // the same speed.
  AutoLevel() = 0;
  if (engine_.loop.ScreenMode == ScreenMode::Story) engine_.stage.quickButtons.DrawQuickButtons(1);
}

void ScriptRuntime::ApplySettings() {
  Engine& e = engine_;
  Loop& loop = e.loop;
  if (e.screens.FontRedrawPending) {
    e.screens.FontRedrawPending = 0;
    e.stage.messageWindow.BuildWindowSkin();
    // Marked stale after the new skin is built and before composing, so the backdrop is not taken
    // from the old skin.
    e.stage.messageWindow.WindowBackdropValid = 0;
    e.stage.messageWindow.ComposeWindowBackdrop();
    ResetGlyphCache(e);  // takes face and weight of the settings
    if (loop.ScreenMode == ScreenMode::Story && loop.SelectMode == SelectMode::None) {
      e.screens.saveSlots.ReloadScenePictures();
      e.stage.scene.UpdateScreen(0);
    }
  }
  e.settings.TextDelayOn =
      e.platform.store.readInt(e.config.RegistryKeyPath, e.config.RegistrySection, "Delay", 0) == 0;
  TUserSettings& s = e.settings;
  // Nothing below runs when the screen is already in the wanted mode, which spares the one-second
  // pause.
  if (s.FullScreenActive == s.FullScreenSetting) return;
  // Held across the message pumping, since events delivered there would otherwise reach the game
  // halfway through the switch.
  loop.InputLocked = 1;
  if (s.FullScreenActive) {
    // Leaving full screen pauses and pumps before the change; entering it does so after the
    // change.
    e.platform.clock.sleep(1000);
    e.platform.pump.PumpMessages();
    loop.LeaveFullScreen();
  }
  if (s.FullScreenSetting) {
    loop.EnterFullScreen();
    e.platform.clock.sleep(1000);
    e.platform.pump.PumpMessages();
  }
  loop.InputLocked = 0;
}

// There is no error or trace output.
void ReportError(Engine&, int, const char*) {}
void TraceVariable(Engine&, int, int, int32_t) {}

}  // namespace qrl
