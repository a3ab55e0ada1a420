#include "engine/resources/UserSettings.h"

#include "engine/Engine.h"

namespace qrl {

// Not built yet: the settings store reads.
void ReadCdFolderSetting(Engine&) {}
void ReadUserSettings(Engine&) {}

}  // namespace qrl
