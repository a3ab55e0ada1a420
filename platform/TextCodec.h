#pragma once
// CP932 <-> UTF-8, used only where text leaves or enters the engine (Qt, fontconfig,
// file names, authoring tools), and the upper-casing of CP932 text. Inside the engine all text
// is CP932 bytes.
#include <string>
#include <string_view>

namespace qrl {

// True for a CP932 lead byte (the first byte of a double-byte character).
[[nodiscard]] constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Unconvertible characters become '?'.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// a-z to A-Z; every other byte, a trail byte of a double-byte character too, stays as it is.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Upper-cases single-byte ASCII letters only, leaving both bytes of double-byte characters alone.
std::string UpperCp932(std::string_view s);
[[nodiscard]] bool EqualNoCaseCp932(std::string_view a, std::string_view b);

}  // namespace qrl
