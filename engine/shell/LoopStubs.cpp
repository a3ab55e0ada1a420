// Shell functions the script runtime calls, left empty until their parts are built.
#include "engine/shell/Loop.h"

namespace qrl {

void Loop::UpdateMenuState() {}  // not built yet

}  // namespace qrl
