#pragma once
// The engine's own picture format: a 16-byte header, then LZ-packed data, optionally run-length
// coded underneath and optionally stored as per-channel differences.
#include <cstdint>
#include <span>

#include "platform/Bitmap.h"

namespace qrl {

struct TPictureHeader {
  static constexpr size_t kSize = 16;
  static constexpr uint8_t kRleFlag = 0x40;
  static constexpr uint8_t kDeltaFlag = 0x80;
  // Pictures are at most this wide and high, which bounds what one header can make us allocate.
  static constexpr int kMaxSide = 8192;

  uint8_t flags = 0;
  uint8_t bytesPerPixel = 3;
  uint32_t packedSize = 0;  // P
  uint32_t lzSize = 0;      // R: the LZ stage's output length when the RLE stage follows
  uint16_t width = 0;
  uint16_t height = 0;
};

// Reads the header; false when fewer than 16 bytes are given.
[[nodiscard]] bool ReadPictureHeader(std::span<const uint8_t> entry, TPictureHeader& header);

// Decodes one picture entry into the bitmap, which then has the picture's size. Returns false,
// the bitmap unchanged, when the entry is malformed in any way.
[[nodiscard]] bool DecodePicture(std::span<const uint8_t> entry, Bitmap& bitmap);

}  // namespace qrl
