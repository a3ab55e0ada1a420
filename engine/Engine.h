#pragma once
// The engine: one object made of the parts of each subsystem. A part reaches another
// part's state through the engine.
#include "devtools/DevTools.h"
#include "engine/Platform.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/PaintSurface.h"
#include "screens/Screens.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

class Engine {
 public:
  explicit Engine(Platform& platform);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Platform& platform;
  PaintSurface PB;
  TGameConfig config;
  TUserSettings settings;
  Archives archives;
  ScriptRuntime script;
  Stage stage;
  Sound sound;
  Screens screens;
  DevTools dev;
  Loop loop;
};

}  // namespace qrl
