#pragma once
// The pictures "$DEBUG_OUT" asks for: each composite background of the background sets
// written as a BMP file, in developer mode only.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"

namespace qrl {

// A 24-bit BMP file of `picture`.
std::string EncodeBmp(const Bitmap& picture);
// A file name made from a name in game data: slashes, backslashes and control characters
// become "_"; empty, "." and ".." give nothing.
[[nodiscard]] std::optional<std::string> SafeFileName(std::string_view cp932);

}  // namespace qrl
