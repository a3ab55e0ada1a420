/*
 * Builds the engine's parts in order of dependence, resources first and the main loop last, and
 * takes them down in reverse. It also decides where output goes: to an attached host, or to a
 * built-in one that keeps the window pointer valid when none is attached. The part constructors
 * receive an engine that is still incomplete.
 */
#include "engine/Engine.h"

#include "devtools/DevTools.h"
#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "screens/Screens.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

Engine::Engine(Platform& p)
    : platform(p),
      config_(std::make_unique<TGameConfig>()),
      settings_(std::make_unique<TUserSettings>()),
      archives_(std::make_unique<Archives>(*this)),
      config(*config_),
      settings(*settings_),
      archives(*archives_),
      run_(std::make_unique<RunState>(*this)),
      script_(std::make_unique<ScriptRuntime>(*this)),
      stage_(std::make_unique<Stage>(*this)),
      sound_(std::make_unique<Sound>(*this)),
      screens_(std::make_unique<Screens>(*this)),
      dev_(std::make_unique<DevTools>(*this)),
      loop_(std::make_unique<Loop>(*this, *run_)),
      run(*run_),
      script(*script_),
      stage(*stage_),
      sound(*sound_),
      screens(*screens_),
      dev(*dev_),
      loop(*loop_),
      window(nullptr),
      nullWindow_(std::make_unique<Host>()) {
  // Set only once the parts exist, so their constructors must not use the window.
  window = nullWindow_.get();
}

// The parts go before the resources, in the reverse of the order they were made.
Engine::~Engine() {
  // The loop goes first because it holds a reference to the run state.
  loop_.reset();
  dev_.reset();
  screens_.reset();
  sound_.reset();
  stage_.reset();
  script_.reset();
  run_.reset();
}

void Engine::AttachHost(Host& host) {
  window = &host;
  PB.SetPresenter(&host);
}

void Engine::DetachHost(const Host& host) {
  // A late detach from a replaced host is ignored: attach A, attach B, detach A leaves B in place.
  if (window != &host) return;
  window = nullWindow_.get();
  PB.SetPresenter(nullptr);
}

}  // namespace qrl
