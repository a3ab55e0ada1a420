#pragma once
// Small readers of script text shared by the interpreter, the commands and the choices.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/TextCodec.h"

namespace qrl {

[[nodiscard]] inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

[[nodiscard]] inline bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

[[nodiscard]] inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// A number as commands read them: leading blanks, an optional sign, decimal digits (capped).
inline int32_t ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  while (i < text.size() && IsDigit(text[i]))
    value = std::min<int64_t>(value * 10 + (text[i++] - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace qrl
