#pragma once
// Text drawn straight on a picture, transparent background, in the message font's face.
#include <cstdint>
#include <string_view>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class CanvasText {
 public:
  explicit CanvasText(Engine& engine) : engine_(engine) {}

  // Drawn on ScreenImage and the paint box; with rightAligned the text ends at x.
  void DrawCanvasText(std::string_view text, int x, int y, int height, uint32_t color,
                      bool rightAligned = false);
  // On any picture, `height` pixels to the em; and the width that text takes.
  void DrawCanvasTextOn(Bitmap& target, std::string_view text, int x, int y, int height,
                        TColor color);
  int CanvasTextWidth(std::string_view text, int height);

 private:
  Engine& engine_;
};

}  // namespace qrl
