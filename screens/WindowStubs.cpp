// Screen functions the quick buttons and the message window call, left empty until their
// parts are built.
#include "screens/Screens.h"

namespace qrl {

void Screens::OpenStatusScreen() {}         // not built yet
void Screens::TitleQuickButtonHook(int) {}  // not built yet (the title has no own buttons)
void Screens::DrawDayOverlay() {}           // not built yet

}  // namespace qrl
