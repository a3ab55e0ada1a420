#include "devtools/ScriptSelector.h"

#include <algorithm>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "screens/Screens.h"

namespace qrl {

void ScriptSelector::Show() {
  all_ = engine_.archives.ScriptArchiveIndex.names;
  std::sort(all_.begin(), all_.end());
  shown_ = all_;
  if (!mask_.empty()) {
    ScriptFilterTicks = 6;
    ScriptFilterPending = true;
  }
}

void ScriptSelector::SetMask(std::string_view mask) {
  mask_ = mask;
  if (mask_.empty()) return;
  shown_ = all_;
  ScriptFilterTicks = 0;
  ScriptFilterPending = true;
}

void ScriptSelector::Tick() {
  if (!ScriptFilterPending) return;
  if (ScriptFilterTicks++ < 6) return;
  ScriptFilterPending = false;
  const std::string upper = UpperCp932(mask_);
  shown_.clear();
  for (const std::string& name : all_)
    if (name.find(upper) != std::string::npos) shown_.push_back(name);
}

bool ScriptSelector::Choose(int listIndex) {
  if (listIndex < 0 || static_cast<size_t>(listIndex) >= shown_.size()) return false;
  engine_.dev.SelectedScriptName = shown_[static_cast<size_t>(listIndex)];
  return true;
}

void ScriptSelector::Cancel() {
  engine_.dev.SelectedScriptName.clear();
}

bool ScriptSelector::StartScript(Engine& engine, std::string_view name) {
  ScriptRuntime& script = engine.script;
  if (name.empty() || name.size() > script.interpreter.ScriptName.kCapacity) return false;
  if (!engine.script.LoadScript(name, 1)) return false;
  script.interpreter.CallDepth = 0;
  script.interpreter.ScriptName = name;
  engine.run.ResetRunState();
  // The chosen script begins at once: what the one it replaces runs (an effect or a wait
  // inside a command, a roll, an animation, a symbol) and its sleep end here, as after a load.
  engine.screens.EndWhatRuns();
  script.interpreter.WaitCounter = 0;
  engine.dev.StartOnCleanPage(0);
  return true;
}

}  // namespace qrl
