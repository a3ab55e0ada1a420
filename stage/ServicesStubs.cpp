// Stage functions the system services call, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

void Stage::StopBackgroundAnimation() {}  // not built yet

}  // namespace qrl
