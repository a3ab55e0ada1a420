// Stage functions the script commands call, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

void Stage::RunBgAnim(std::string_view) {}             // not built yet
void Stage::PlayEffectScript(std::string_view) {}      // not built yet
void Stage::StartManpu(std::string_view) {}            // not built yet
void Stage::StopManpu() {}                             // not built yet
void Stage::PlayEfxAnim(std::string_view) {}           // not built yet

}  // namespace qrl
