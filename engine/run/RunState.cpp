/*
 * Puts text pace, page cursor, wait and selection back to their starting values, leaving the
 * screen mode, prompt, input holds and skipping untouched.
 */
#include "engine/run/RunState.h"

#include "engine/Engine.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"

namespace qrl {

void RunState::ResetRunState() {
  auto& s = engine_.script;
  s.interpreter.CharDelay = 1;
  s.interpreter.FinishTextNow = false;
  EndWait();
  s.interpreter.TextWaitTicks = 0;
  EndSelection();
  s.messagePage.TextCursorRow = 0;
  s.messagePage.TextCursorColumn = 0;
}

}  // namespace qrl
