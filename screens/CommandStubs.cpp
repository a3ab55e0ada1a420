// Screen functions the script commands call, left empty until their parts are built.
#include "screens/Screens.h"

namespace qrl {

void Screens::ShowSelTree(int32_t) {}                // not built yet
void Screens::SelTreeClick(int) {}                   // not built yet
void Screens::OpenMapControl(std::string_view) {}    // not built yet
void Screens::RefreshAfterParameterChange() {}       // not built yet
void Screens::OpenGalleryView(std::string_view) {}   // not built yet
void Screens::OpenRecollection() {}                  // not built yet
void Screens::ReturnFromGalleryReplay() {}           // not built yet
void Screens::PlayNextRecollectionScene(int) {}      // not built yet

}  // namespace qrl
