// Screen functions the main loop and start-up call, left empty until their parts are built.
#include "screens/Screens.h"

namespace qrl {

void Screens::MapIdleStep() {}                  // not built yet
void Screens::GalleryHighlightStep() {}         // not built yet
void Screens::TickRecollectionDoubleClick() {}  // not built yet
void Screens::RepaintMap() {}                   // not built yet
void Screens::LoadStartupDefinitions() {}       // not built yet

}  // namespace qrl
