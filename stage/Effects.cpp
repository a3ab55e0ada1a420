// Script effects. Not built yet: effect scripts, symbols and overlay animations do nothing.
#include "stage/Effects.h"

#include "engine/Engine.h"
#include "engine/script/ScriptRuntime.h"

namespace qrl {

void Effects::PlayEffectScript(std::string_view) {}
void Effects::StartManpu(std::string_view) {}
void Effects::StopManpu() {}
void Effects::TickManpu() {}
void Effects::PlayEfxAnim(std::string_view) {}
std::vector<Effects::TEffectStep> Effects::ReadEffectSteps(std::string_view) const {
  return {};
}
void Effects::ShowEffectStep(const TEffectStep&, bool&) {}
int32_t& Effects::ManpuX() {
  return engine_.script.vars.S(32);
}
int32_t& Effects::ManpuY() {
  return engine_.script.vars.S(33);
}

}  // namespace qrl
