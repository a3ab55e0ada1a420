#pragma once
// Fakes of every platform interface in one bundle, for tests, benchmarks and fuzz targets.
#include <string>

#include "engine/Platform.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/EventPump.h"
#include "platform/GlyphSource.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/SoundDevice.h"
#include "tests/support/Fakes.h"

namespace qrl::test {

struct FakePlatform {
  FakePlatform(const std::string& gameFolder, const std::string& storePath)
      : store(storePath), platform{clock,  random,     pump,  store, dialogs,
                                   glyphs, gameFolder, sound, shell} {}

  FakeClock clock;
  Random random;
  FakeEventPump pump;
  SettingsStore store;
  ScriptedDialogs dialogs;
  FakeGlyphSource glyphs;
  // A device with no output thread: tests mix its samples by hand.
  SoundDevice sound;
  RecordingShell shell;
  Platform platform;
};

}  // namespace qrl::test
