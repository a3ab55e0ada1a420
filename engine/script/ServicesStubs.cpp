// System services the interpreter calls, left empty until they are built.
#include "engine/script/ScriptRuntime.h"

namespace qrl {

void ScriptRuntime::PlayNamedSound(std::string_view) {}  // not built yet

}  // namespace qrl
