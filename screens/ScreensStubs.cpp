// Screen functions other parts call, left empty until their parts are built.
#include "screens/Screens.h"

namespace qrl {

// Not built yet: the recollection list marks the scripts it names as seen.
void Screens::MarkRecollectionSeen(std::string_view) {}
// Not built yet: the gallery's replay list sets the flag of a replayable scene.
void Screens::NoteReplayScene(std::string_view) {}

}  // namespace qrl
