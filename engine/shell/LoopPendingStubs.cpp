// Main-loop functions the script commands call, until the main loop is merged.
#include "engine/Engine.h"
#include "engine/shell/Loop.h"

namespace qrl {

void Loop::ResetRunState() {
  auto& s = engine_.script;
  s.CharDelay = 1;
  s.FinishTextNow = 0;
  WaitKind = 0;
  s.TextWaitTicks = 0;
  SelectMode = 0;
  s.TextCursorRow = 0;
  s.TextCursorColumn = 0;
}

// Back to recording after the recorded answers ran out.
void Loop::EndChoiceReplay() {
  auto& v = engine_.script.vars;
  v.S(161) = 1;
  v.S(162) = v.S(163);
}

void Loop::RequestClose() {}  // not built yet

}  // namespace qrl
