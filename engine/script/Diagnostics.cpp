#include "engine/script/Diagnostics.h"

namespace qrl {

// There is no error or trace output.
void ReportError(Engine&, int, const char*) {}
void TraceVariable(Engine&, int, int, int32_t) {}

}  // namespace qrl
