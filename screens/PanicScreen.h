#pragma once
// The panic screen: a fixed picture from the game folder covers the game and the sound is
// muted until the next mouse button.
#include <cstdint>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class PanicScreen {
 public:
  explicit PanicScreen(Engine& engine) : engine_(engine) {}

  bool PanicScreenShown = false;
  void ShowPanicScreen();
  void ClosePanicScreen();

 private:
  Engine& engine_;
  // The screen kept while the panic screen shows.
  Bitmap PanicSavedScreen;
};

}  // namespace qrl
