// Stage functions the script runtime calls, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

void Stage::RestoreEmptyWindow() {}                                             // not built yet

}  // namespace qrl
