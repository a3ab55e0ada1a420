#pragma once
// The click-wait cursor: its picture strip, where it stands, its animation and erasing.
#include <cstdint>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class ClickWait {
 public:
  explicit ClickWait(Engine& engine) : engine_(engine) {}

  void LoadClickWaitCursor();
  void AnimateClickWaitCursor();
  void EraseClickWaitCursor();

  Bitmap ClickWaitStrip;
  int32_t ClickWaitCounter = 0;
  uint8_t ClickWaitErased = 1;

 private:
  void ClickWaitPosition(int& x, int& y);
  // Puts the screen back under the cursor in the paint box without presenting it.
  Rect EraseFromPicture();

  Bitmap ClickWaitCell;
  int32_t ClickWaitPosX = 0, ClickWaitPosY = 0;

  Engine& engine_;
};

}  // namespace qrl
