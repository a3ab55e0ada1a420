// System services the script commands call, left empty until they are built.
#include "engine/script/ScriptRuntime.h"

namespace qrl {

void ScriptRuntime::ChangeBgm(int32_t) {}    // not built yet
void ScriptRuntime::StopSkipAndAuto(int) {}  // not built yet
bool ScriptRuntime::SoundExists(std::string_view) { return false; }  // not built yet
void ScriptRuntime::ShowPrompt(std::string_view, int) {}  // not built yet
void ScriptRuntime::RestartBgm() {}                       // not built yet
void ScriptRuntime::ApplySettings() {}                    // not built yet
void ScriptRuntime::ShowBanner(std::string_view, int) {}  // not built yet
void ScriptRuntime::PromptMouseMove(int, int) {}          // not built yet
void ScriptRuntime::ClosePrompt(int, bool) {}             // not built yet
void ScriptRuntime::ReturnToTitle() {}                    // not built yet

}  // namespace qrl
