// JPEG pictures from arbitrary bytes, loaded by name as a background and as a sprite and
// composed onto the screen.
#include "engine/resources/Archives.h"
#include "engine/resources/JpegLoader.h"
#include "fuzz/support/FuzzGame.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  const std::span<const uint8_t> entry(data, size);
  Bitmap probe(3, 2);
  if (!DecodeJpeg(entry, probe)) {
    if (probe.width() != 3 || probe.height() != 2) __builtin_trap();  // unchanged on failure
  } else if (probe.empty() || probe.width() > 8192 || probe.height() > 8192) {
    __builtin_trap();
  }

  fuzz::FuzzEngine f;
  f.e.archives.JpegPictureIndex = fuzz::OneEntryArchive("zv_gjp.qrl", "BG", entry);
  Scene& scene = f.e.stage.scene;
  scene.LoadBackground("BG");
  scene.SetSpriteList("BG");
  scene.UpdateScreen(0);
  return 0;
}
