#pragma once
// The stage: layers, scene, transitions, glyphs, message window, effects, movies.
#include "platform/Bitmap.h"
#include "stage/Glyphs.h"

namespace qrl {

class Engine;

class Stage {
 public:
  explicit Stage(Engine& engine) : engine_(engine) {}

  // Glyph renderer: cells, cache and colour; the symbol picture "sys_gaiji" and the name plate.
  GlyphRenderer glyphs;
  Bitmap GaijiImage;
  Bitmap NamePlateImage, NamePlateBackdrop, NamePlatePicture;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
