#include "engine/resources/GameConfig.h"

#include "engine/Engine.h"

namespace qrl {

void ParseConfigScript(Engine&) {}  // Not built yet: the "_config" reader.

}  // namespace qrl
