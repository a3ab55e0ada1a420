#include "stage/MessageWindowStubs.h"

namespace qrl {

void DrawMessageWindow(Engine&) {}  // not built yet

}  // namespace qrl
