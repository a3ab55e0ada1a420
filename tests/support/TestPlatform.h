#pragma once
// Fakes of every platform interface, and an engine built on them in a temporary game folder.
#include <memory>

#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/EventPump.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/SoundDevice.h"
#include "tests/support/TempDir.h"

namespace qrl::test {

struct TestPlatform {
  TempDir dir;
  FakeClock clock;
  Random random;
  FakeEventPump pump;
  SettingsStore store{dir.file("config/registry.ini")};
  ScriptedDialogs dialogs;
  // A device with no output thread: tests mix its samples by hand.
  SoundDevice sound;
  RecordingShell shell;
  Platform platform{clock, random, pump, store, dialogs, dir.file("game"), sound, shell};

  TestPlatform();
};

// An engine whose game folder is empty until the test fills it.
struct TestEngine : TestPlatform {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(platform);
  Engine& e = *engine;
};

}  // namespace qrl::test
