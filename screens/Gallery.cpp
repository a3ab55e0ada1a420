// The gallery's entry points, empty until the gallery is built.
#include "screens/Gallery.h"

namespace qrl {

void Gallery::LoadGalleryCgNames(std::string_view) {}     // not built yet
void Gallery::LoadGallerySceneNames(std::string_view) {}  // not built yet
void Gallery::OpenGalleryView(std::string_view) {}        // not built yet
void Gallery::GalleryMouseMove(int, int) {}               // not built yet
void Gallery::GalleryMouseDown(int, int, int) {}          // not built yet
void Gallery::GalleryHighlightStep() {}                   // not built yet
void Gallery::NoteReplayScene(std::string_view) {}        // not built yet
void Gallery::ReturnFromGalleryReplay() {}                // not built yet

}  // namespace qrl
