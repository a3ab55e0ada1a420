#pragma once
// Sprite objects ("obj_"): masked pictures in numbered slots, stamped onto the paint box, into
// the screen picture, or into a batch canvas that is then adopted as the screen picture.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class SpriteObjects {
 public:
  explicit SpriteObjects(Engine& engine) : engine_(engine) {}

  void ResetObjects();
  void RunObjectCommand(std::string_view command);

  static constexpr int kObjectSlotCount = 32;
  struct TObjectSlot {
    Bitmap picture;  // the object over its mask (lower half)
    Bitmap work;     // the screen area under the object, then the object blended over it
    bool used = false;
  };
  std::array<TObjectSlot, kObjectSlotCount> ObjectSlots;
  bool ObjectBatchActive = false;

 private:
  Bitmap ObjectBatchCanvas;

  Engine& engine_;
};

// The index just after the first "," or " " of the text, 0 when there is none.
size_t SkipFirstArg(std::string_view text);

}  // namespace qrl
