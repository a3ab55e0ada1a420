// Menu and full-screen functions the loop calls, left empty until their part is built.
#include "engine/shell/Loop.h"

namespace qrl {

void Loop::UpdateMenuState() {}  // not built yet
void Loop::EnterFullScreen() {}  // not built yet
void Loop::ForceWindowed() {}    // not built yet
void Loop::LeaveFullScreen() {}  // not built yet

}  // namespace qrl
