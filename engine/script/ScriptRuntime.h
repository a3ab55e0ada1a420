#pragma once
// The script runtime: variables, flags, interpreter, commands, choices, the text page.
#include "engine/script/ScriptVariables.h"

namespace qrl {

class Engine;

class ScriptRuntime {
 public:
  explicit ScriptRuntime(Engine& engine) : engine_(engine) {}

  ScriptVariables vars;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
