#pragma once
// System services the stage calls before their own part is built.
namespace qrl {

class Engine;

void ReportError(Engine& engine, int kind, const char* text);

}  // namespace qrl
