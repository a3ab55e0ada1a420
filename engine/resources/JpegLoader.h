#pragma once
// JPEG pictures, decoded straight into 24-bit BGR rows.
#include <cstdint>
#include <span>

#include "platform/Bitmap.h"

namespace qrl {

// Decodes a JPEG file held in memory into the bitmap, which then has the picture's size.
// Returns false, the bitmap unchanged, when the decoder rejects the data or warns about it
// (a truncated or corrupt file), or when the picture is larger than 8192 on a side.
[[nodiscard]] bool DecodeJpeg(std::span<const uint8_t> data, Bitmap& bitmap);

}  // namespace qrl
