#include "engine/script/ServicesStubs.h"

namespace qrl {

void ReportError(Engine&, int, const char*) {}  // not built yet

}  // namespace qrl
