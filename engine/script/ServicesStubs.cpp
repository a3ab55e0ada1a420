// System services other parts call, left empty until they are built.
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ServicesStubs.h"

namespace qrl {

void ScriptRuntime::PlayNamedSound(std::string_view) {}  // not built yet
void ReportError(Engine&, int, const char*) {}           // not built yet

}  // namespace qrl
