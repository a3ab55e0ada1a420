// Stage functions the main loop and start-up call, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

void Stage::MoveSprites(std::string_view) {}  // not built yet
void Stage::StepBackgroundAnimation() {}      // not built yet
void Stage::StepSymbolAnimation() {}          // not built yet

}  // namespace qrl
