/*
 * Builds the engine's resources and then its parts, and binds the public references through which
 * they reach one another.
 */
#include "engine/Engine.h"

#include "devtools/DevTools.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "screens/Screens.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

// Members initialise in the order the class declares them. A part's constructor may use config,
// settings and archives, but not script, stage or the other part references, which are bound after
// the parts exist.
Engine::Engine(Platform& p)
    : platform(p),
      config_(std::make_unique<TGameConfig>()),
      settings_(std::make_unique<TUserSettings>()),
      archives_(std::make_unique<Archives>(*this)),
      config(*config_),
      settings(*settings_),
      archives(*archives_),
      script_(std::make_unique<ScriptRuntime>(*this)),
      stage_(std::make_unique<Stage>(*this)),
      sound_(std::make_unique<Sound>(*this)),
      screens_(std::make_unique<Screens>(*this)),
      dev_(std::make_unique<DevTools>(*this)),
      loop_(std::make_unique<Loop>(*this)),
      script(*script_),
      stage(*stage_),
      sound(*sound_),
      screens(*screens_),
      dev(*dev_),
      loop(*loop_) {}

// The parts go before the resources, in the reverse of the order they were made.
Engine::~Engine() {
  // Members outlive the destructor's body, so the resources are still there while these parts go.
  loop_.reset();
  dev_.reset();
  screens_.reset();
  sound_.reset();
  stage_.reset();
  script_.reset();
}

}  // namespace qrl
