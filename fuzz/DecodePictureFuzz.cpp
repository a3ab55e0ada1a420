// The picture decoder on arbitrary entries: it must fail cleanly or make a picture of the
// header's size, never read or write out of bounds.
#include <cstddef>
#include <cstdint>

#include "engine/resources/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  Bitmap bitmap(1, 1);
  const std::span<const uint8_t> entry(data, size);
  if (DecodePicture(entry, bitmap)) {
    TPictureHeader h;
    if (!ReadPictureHeader(entry, h) || bitmap.width() != h.width || bitmap.height() != h.height) {
      __builtin_trap();
    }
  } else if (bitmap.width() != 1 || bitmap.height() != 1) {
    __builtin_trap();
  }
  return 0;
}
