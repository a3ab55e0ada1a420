#pragma once
// The engine: one object made of the parts of each subsystem. A part reaches another
// part's state through the engine. The parts are held out of line so that a change to one
// part's header rebuilds only the files that use that part. The run state sits below the
// parts and the loop above them; the engine is put together in the shell
// (engine/shell/Engine.cpp), the one library that sees every floor.
#include <memory>

#include "engine/Platform.h"
#include "platform/PaintSurface.h"

namespace qrl {

struct TGameConfig;
struct TUserSettings;
class Archives;

class Host;
class RunState;
class ScriptRuntime;
class Stage;
class Sound;
class Screens;
class DevTools;
class Loop;

class Engine {
 public:
  explicit Engine(Platform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Platform& platform;
  PaintSurface PB;

 private:
  std::unique_ptr<TGameConfig> config_;
  std::unique_ptr<TUserSettings> settings_;
  std::unique_ptr<Archives> archives_;

 public:
  TGameConfig& config;
  TUserSettings& settings;
  Archives& archives;

 private:
  // Made after the resources and before the references below are bound; destroyed first,
  // as the parts always were.
  std::unique_ptr<RunState> run_;
  std::unique_ptr<ScriptRuntime> script_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<Screens> screens_;
  std::unique_ptr<DevTools> dev_;
  std::unique_ptr<Loop> loop_;

 public:
  RunState& run;
  ScriptRuntime& script;
  Stage& stage;
  Sound& sound;
  Screens& screens;
  DevTools& dev;
  Loop& loop;

  // The window the engine runs in; never null (a host that does nothing until one attaches).
  Host* window;
  // The window attaches itself as it opens and detaches as it goes; detaching puts back the
  // host that does nothing, so the engine may outlive its window.
  void AttachHost(Host& host);
  void DetachHost(const Host& host);

 private:
  std::unique_ptr<Host> nullWindow_;
};

}  // namespace qrl
