#pragma once
// The message window's pictures and state, shared by the window, the quick buttons and the
// click-wait cursor: the skin and the window over the scene, the novel backdrop, the quick
// buttons and the auto gauge, the click-wait cursor.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

// One placed area of a mask blend: dst := bg * (255 - m) + fg * m per byte.
struct MaskBlendArea {
  Bitmap& dst;
  int dx, dy;
  const Bitmap& bg;
  int bx, by;
  const Bitmap& fg;
  int fx, fy;
  const Bitmap& mask;
  int mx, my;
};
// Blends w x h pixels of the area, clipped to all four pictures. Whole 8-byte groups of each
// row (the bytes after them are kept), or with pixels every byte.
void BlendMaskedArea(const MaskBlendArea& a, int w, int h, bool pixels = false);

// Button pictures, by placement (1 on the window, 2 on the screen) and state.
enum QuickButtonState { kButtonNormal = 0, kButtonHover = 1, kButtonOn = 2 };

struct MessageWindowState {
  static constexpr int kButtonCount = 19;

  // Upper half the window's colour, lower half its opacity.
  Bitmap WindowSkin;
  Bitmap WindowFrame, WindowFrameCache;
  Bitmap NovelBackdrop{800, 600};

  Bitmap QuickButtonBase, QuickButtonWork;
  // "sys_qbtn1", "_om", "_on", then "sys_qbtn2", "_om", "_on".
  std::array<Bitmap, 6> QuickButtonImages;
  int32_t HoveredQuickButton = 0;

  // "sys_autobar" and "sys_auto", each with its mask in the right half.
  Bitmap AutoGaugeBar, AutoGaugeDot;
  Bitmap AutoGaugeBackground;  // the gauge's work picture is QuickButtons::AutoGaugeWork

  Bitmap ClickWaitStrip, ClickWaitCell;
  int32_t ClickWaitCounter = 0;
  uint8_t ClickWaitErased = 1;
  int32_t ClickWaitPosX = 0, ClickWaitPosY = 0;

  // The speakers' plate pictures "np01", "np02", ...
  std::vector<Bitmap> NamePlatePictures;
  // The control the pointer was last over (0 the paint box).
  intptr_t HoverControl = 0;
};

}  // namespace qrl
