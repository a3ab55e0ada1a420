// The sounds the script asks for: sounds by name and the music switch.
#include "engine/script/ScriptSounds.h"

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/sound/Sound.h"

namespace qrl {

namespace {

// A find result of 0 is a hit on the first entry; only a negative one means absent.
bool InAny(const TArchiveIndex* indexes, size_t count, const std::string& name) {
  for (size_t i = 0; i < count; ++i)
    if (indexes[i].find(name) >= 0) return true;
  return false;
}

template <size_t N>
bool InAny(const TArchiveIndex (&indexes)[N], const std::string& name) {
  return InAny(indexes, N, name);
}

}  // namespace

void ScriptSounds::PlayNamedSound(std::string_view name) {
  // While skipping, named sounds are dropped, not queued.
  if (engine_.run.Skipping()) return;
  engine_.sound.PlayVoiceOrSe(name);
}

bool ScriptSounds::SoundExists(std::string_view name) {
  const std::string upper = UpperCp932(name);
  const Archives& a = engine_.archives;
  return InAny(a.OggVoiceIndexes, upper) || InAny(a.WavArchiveIndexes, upper) ||
         InAny(a.SeArchiveIndexes, upper);
}

// Two variables are kept apart: what was asked for and what really plays. With music switched off
// the request is still stored, so RestartBgm can start it later.
void ScriptSounds::ChangeBgm(int32_t n) {
  // A negative number fades the music out at that speed.
  const int32_t request = n < 0 ? 0 : n;
  // INT32_MIN has no positive counterpart, so it is capped at INT32_MAX instead of overflowing.
  // For example, -30 gives request 0 and fade 30.
  const int32_t fade = n < 0 ? (n == INT32_MIN ? INT32_MAX : -n) : 0;
  int32_t& requested = engine_.script.vars.S(SysVar::BgmRequested);
  int32_t& playing = engine_.script.vars.S(SysVar::BgmPlaying);
  requested = request;
  if (request == playing) return;  // the same music keeps playing
  Sound& sound = engine_.sound;
  if (engine_.settings.SoundSettings[11] == 0) {  // music switched off: only stop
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

void ScriptSounds::RestartBgm() {
  const int32_t kept = engine_.script.vars.S(SysVar::BgmRequested);
  // Stopping first sets the playing number to 0; otherwise asking for the same number would return
  // early and nothing would restart.
  ChangeBgm(0);
  ChangeBgm(kept);
  // ChangeBgm stores a negative number as 0, so the exact value is put back.
  engine_.script.vars.S(SysVar::BgmRequested) = kept;
}

}  // namespace qrl
