// Script text from outside: any bytes as the main script, run through the interpreter, the
// page and the expressions. Nothing may read or write outside a buffer or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Expressions.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "tests/support/FakePlatform.h"

using namespace qrl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One engine for the run; each input is a script of its own, run from its top.
  static test::FakePlatform fakes("/nonexistent/qrl-fuzz", "/nonexistent/qrl-fuzz/registry.ini");
  static Engine& engine = []() -> Engine& {
    static Engine made(fakes.platform);
    auto& layout = made.config.LayoutValues;
    layout[62] = 40;  // MOJI_MAX_X
    layout[68] = 60;  // MOJI_MAX2_X
    layout[77] = 5;   // SPD_MAX
    return made;
  }();
  engine.run.ResetRunState();
  engine.script.interpreter.CallDepth = 0;

  TScriptBuffer& script = engine.archives.ScriptText;
  size_t n = std::min<size_t>(size, TScriptBuffer::kCapacity);
  std::copy(data, data + n, script.text.begin());
  script.length = static_cast<uint32_t>(n);
  script.position = 0;
  engine.script.interpreter.FetchNextLine = 1;
  engine.run.SkippingOn();  // run through page waits without clicks
  for (int call = 0; call < 2000 && script.position < script.length; ++call) {
    engine.run.EndWait();
    engine.script.interpreter.TextWaitTicks = 0;
    engine.script.interpreter.RunScript();
  }
  std::string_view text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
  (void)engine.script.expressions.EvaluateCondition(text);  // only run
  engine.script.expressions.ExecuteAssignments(text);
  engine.script.expressions.SplitArguments(text);
  return 0;
}
