#pragma once
// BMP files of every kind a paint program writes, read through SDL.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/Bitmap.h"

namespace qrl {

// The picture as 24-bit blue, green, red, top row first; nothing for a file that is not a
// BMP, is damaged, or has a side longer than `maxSide`.
[[nodiscard]] std::optional<Bitmap> DecodeBmp(std::span<const uint8_t> file, int maxSide = 16384);

}  // namespace qrl
