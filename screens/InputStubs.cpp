// Screen entry points the input routing calls, left empty until their screens are built.
#include "screens/Screens.h"

namespace qrl {

void Screens::ConfigMouseMove(int, int) {}             // not built yet
void Screens::ConfigMouseDown(int, int, int) {}        // not built yet
void Screens::ConfigMouseUp(int, int) {}               // not built yet
void Screens::MapMouseMove(int, int) {}                // not built yet
void Screens::MapMouseDown(int, int, int) {}           // not built yet
void Screens::StatusMouseMove(int, int) {}             // not built yet
void Screens::StatusMouseDown(int, int, int) {}        // not built yet
void Screens::GalleryMouseMove(int, int) {}            // not built yet
void Screens::GalleryMouseDown(int, int, int) {}       // not built yet
void Screens::RecollectionMouseMove(int, int) {}       // not built yet
void Screens::RecollectionMouseDown(int, int, int) {}  // not built yet
void Screens::RecollectionDrop(int, int) {}            // not built yet
void Screens::SceneTreeMouseMove(int, int) {}          // not built yet
void Screens::EndRecollectionPlayback() {}             // not built yet

}  // namespace qrl
