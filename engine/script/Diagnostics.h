#pragma once
// The error reporter and the variable trace: called where an expression is malformed, an
// assignment is invalid or a picture does not fit. They do nothing.
#include <cstdint>

namespace qrl {

class Engine;

void ReportError(Engine& engine, int kind, const char* text);
void TraceVariable(Engine& engine, int kind, int index, int32_t value);

}  // namespace qrl
