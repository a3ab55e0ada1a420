// Screen functions the system services call, left empty until their parts are built.
#include "screens/Screens.h"

namespace qrl {

void Screens::LeaveMapControl() {}      // not built yet
void Screens::FreeSelTreePictures() {}  // not built yet

}  // namespace qrl
