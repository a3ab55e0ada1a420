// Small readers of the scene commands' argument texts.
#include "stage/SceneText.h"

#include <cstdint>
#include <limits>

namespace qrl::scene {

int32_t ReadNumberAt(std::string_view text, size_t& at, int32_t fallback) {
  size_t i = at;
  bool negative = false;
  if (i < text.size() && text[i] == '-') negative = true, ++i;
  // A lone "-" also ends here, with `at` still in front of it.
  if (i >= text.size() || !IsDigit(text[i])) return fallback;
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at each digit keeps the 64-bit product from overflowing; negatives stop at
    // -2147483647.
    if (value > kMax) value = kMax;
  }
  at = i;
  return static_cast<int32_t>(negative ? -value : value);
}

bool WholeNumber(std::string_view field, int32_t& value) {
  size_t at = 0;
  const int32_t v = ReadNumberAt(field, at, 0);
  // An empty field has at == size == 0, so it needs the first test. On failure `value` keeps its
  // old content.
  if (at == 0 || at != field.size()) return false;
  value = v;
  return true;
}

}  // namespace qrl::scene
