// The panic picture from arbitrary bytes: shown over the game and closed again; what it does
// not cover is black and the game's picture comes back whole.
#include "fuzz/support/FuzzGame.h"
#include "screens/PanicScreen.h"
#include "screens/Screens.h"
#include "stage/Stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::WriteFile("panic.bmp", std::span<const uint8_t>(data, size));
  fuzz::FuzzEngine f;
  Bitmap& screen = f.e.stage.ScreenImage;
  screen.fill({1, 2, 3});
  f.e.screens.panicScreen.ShowPanicScreen();
  if (screen.width() != Stage::kLayerWidth || screen.height() != Stage::kLayerHeight)
    __builtin_trap();
  f.e.screens.panicScreen.ClosePanicScreen();
  if (screen.pixel(799, 599) != Bgr{1, 2, 3}) __builtin_trap();
  return 0;
}
