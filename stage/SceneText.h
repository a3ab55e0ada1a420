#pragma once
// Small readers of the scene commands' argument texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace qrl::scene {

// The decimal number at `text[at]` (optionally after a '-'), saturating; `fallback` when no
// digit is there. `at` moves past what was read.
int32_t ReadNumberAt(std::string_view text, size_t& at, int32_t fallback);
// A whole field as a number (StrToInt); false when it is not a whole decimal number.
bool WholeNumber(std::string_view field, int32_t& value);
[[nodiscard]] inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace qrl::scene
