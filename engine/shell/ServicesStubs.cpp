// Menu functions the system services call, left empty until their part is built.
#include "engine/shell/Loop.h"

namespace qrl {

void Loop::SetMenuItemVisible(std::string_view, bool) {}  // not built yet
void Loop::SetMenuItemEnabled(std::string_view, bool) {}  // not built yet

}  // namespace qrl
