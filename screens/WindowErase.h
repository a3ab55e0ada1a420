#pragma once
// Window erase: the bare scene shows until the next click, then the screen comes back as it was.
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class WindowErase {
 public:
  explicit WindowErase(Engine& engine) : engine_(engine) {}

  // The screen kept while the message window is erased.
  Bitmap SystemScreenImage;
  void EraseMessageWindow();
  void RestoreErasedWindow();

 private:
  Engine& engine_;
};

}  // namespace qrl
