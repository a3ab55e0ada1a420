#pragma once
// What the engine core reaches of the outside world. The Qt program passes the real
// implementations, tests pass fakes.
#include <string>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/EventPump.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/SoundDevice.h"

namespace qrl {

struct Platform {
  Clock& clock;
  Random& random;
  EventPump& pump;
  SettingsStore& store;
  Dialogs& dialogs;
  // The game folder: archives are read from it, saves are written into it.
  std::string gameFolder;
  // The sound output (unavailable when no audio device opened).
  SoundDevice& sound;
  Shell& shell;
};

}  // namespace qrl
