// The recollection screen's entry points, empty until it is built. Its playlists are read and
// written with the system data (screens/SystemData.cpp).
#include "screens/Recollection.h"

namespace qrl {

void Recollection::LoadRecollectionList() {}                  // not built yet
void Recollection::OpenRecollection() {}                      // not built yet
void Recollection::RecollectionMouseMove(int, int) {}         // not built yet
void Recollection::RecollectionMouseDown(int, int, int) {}    // not built yet
void Recollection::RecollectionDrop(int, int) {}              // not built yet
void Recollection::TickRecollectionDoubleClick() {}           // not built yet
void Recollection::MarkRecollectionSeen(std::string_view) {}  // not built yet
void Recollection::PlayNextRecollectionScene(int) {}          // not built yet
void Recollection::EndRecollectionPlayback() {}               // not built yet

}  // namespace qrl
