#pragma once
// The script runtime: variables, flags, interpreter, commands, choices, the text page.
#include <cstdint>
#include <string>

#include "engine/script/ScriptVariables.h"

namespace qrl {

class Engine;

class ScriptRuntime {
 public:
  explicit ScriptRuntime(Engine& engine) : engine_(engine) {}

  ScriptVariables vars;
  int32_t FetchNextLine = 0;
  std::string InsertedText;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
