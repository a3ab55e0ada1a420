// Stage functions the main loop and start-up call, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

void Stage::LoadNamePlates() {}               // not built yet
void Stage::CreateWindowLayers() {}           // not built yet
void Stage::BuildWindowSkin() {}              // not built yet
void Stage::LoadQuickButtons() {}             // not built yet
void Stage::LoadAutoGauge() {}                // not built yet
void Stage::LoadClickWaitCursor() {}          // not built yet
void Stage::MoveSprites(std::string_view) {}  // not built yet
void Stage::ResetObjects() {}                 // not built yet
void Stage::StepBackgroundAnimation() {}      // not built yet
void Stage::StepSymbolAnimation() {}          // not built yet
// Not built yet.
bool Stage::HoverControlChanged() {
  return false;
}
void Stage::ResetQuickButtonHover() {}   // not built yet
void Stage::AnimateClickWaitCursor() {}  // not built yet

}  // namespace qrl
