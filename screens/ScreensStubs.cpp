// Screen functions the script runtime calls, left empty until their parts are built.
#include "screens/Screens.h"

namespace qrl {

void Screens::PushPageHistory() {}  // not built yet

}  // namespace qrl
