// Developer-aid functions the main loop and start-up call, left empty until they are built.
#include "devtools/DevTools.h"

namespace qrl {

void DevTools::CreateAliasLists() {}  // not built yet
void DevTools::RefreshWatchList() {}  // not built yet

}  // namespace qrl
