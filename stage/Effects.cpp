// Script effects. Not built yet: the entry points do nothing.
#include "stage/Effects.h"

namespace qrl {

void Effects::PlayEffectScript(std::string_view) {}
void Effects::StartManpu(std::string_view) {}
void Effects::StopManpu() {}
void Effects::StepSymbolAnimation() {}
void Effects::MoveSprites(std::string_view) {}
void Effects::PlayEfxAnim(std::string_view) {}

}  // namespace qrl
