// The title's own screens' entry points, empty until they are built.
#include "screens/MapControl.h"

namespace qrl {

void MapControl::LoadStatusImages() {}                // not built yet
void MapControl::OpenMapControl(std::string_view) {}  // not built yet
void MapControl::MapMouseMove(int, int) {}            // not built yet
void MapControl::MapMouseDown(int, int, int) {}       // not built yet
void MapControl::MapIdleStep() {}                     // not built yet
void MapControl::RepaintMap() {}                      // not built yet
void MapControl::LeaveMapControl() {}                 // not built yet
void MapControl::OpenStatusScreen() {}                // not built yet
void MapControl::StatusMouseMove(int, int) {}         // not built yet
void MapControl::StatusMouseDown(int, int, int) {}    // not built yet
void MapControl::RefreshAfterParameterChange() {}     // not built yet
void MapControl::TitleQuickButtonHook(int) {}  // not built yet (the title has no own buttons)
void MapControl::DrawDayOverlay() {}           // not built yet

}  // namespace qrl
