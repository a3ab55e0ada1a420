// Script functions the main loop and start-up call, left empty until their parts are built.
#include "engine/script/ScriptRuntime.h"

namespace qrl {

void ScriptRuntime::LoadPromptPanel() {}     // not built yet

}  // namespace qrl
