// The gallery's "view" data script from arbitrary bytes: the start-up lists read from it, then
// each view opened, its pages drawn, the pointer moved over it and the gallery left.
#include "engine/run/RunState.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/Gallery.h"
#include "screens/Screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  Engine& e = f.e;
  fuzz::ReplaceScripts(f, {{"view", Bytes(data, data + size)}});
  Gallery& gallery = e.screens.gallery;
  gallery.LoadGalleryCgNames("VIEW_1");
  gallery.LoadGallerySceneNames("VIEW_2");
  for (const char* view : {"VIEW_0", "VIEW_1", "VIEW_2", "VIEW_3"}) {
    gallery.OpenGalleryView(view);
    if (e.run.ScreenMode() != ScreenMode::Gallery) continue;
    for (const auto& [x, y] : {std::pair{30, 210}, std::pair{600, 540}, std::pair{700, 50}}) {
      gallery.GalleryMouseMove(x, y);
      gallery.GalleryHighlightStep();
      gallery.GalleryMouseDown(MouseButton::Left, x, y);
      gallery.GalleryMouseDown(MouseButton::Right, x, y);
    }
    // Back to the story, whatever the clicks opened.
    gallery.FreeGalleryImages();
    e.run.LeaveScreen();
    e.screens.ReplayKind = 0;
  }
  return 0;
}
