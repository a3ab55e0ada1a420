#include "engine/shell/Loop.h"

namespace qrl {

void Loop::UpdateMenuState() {}  // menus and tool bar: not built yet
void Loop::EnterFullScreen() {}  // full-screen switch: not built yet
void Loop::LeaveFullScreen() {}  // full-screen switch: not built yet

}  // namespace qrl
