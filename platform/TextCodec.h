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

// Text an author edits carries its own bytes, so that no edit can give what the author did not
// touch other bytes. It decodes as above, except where a byte sequence would not encode back
// the same: a byte that does not decode becomes a private-use character of its own (shown as a
// mark), and a character's second spelling (CP932 has some characters twice) becomes that
// character followed by a variation selector (shown as the character). Each of these encodes
// back to exactly its bytes, and any other character to its standard bytes ('?' when it has
// none).
std::string Cp932ToEditText(std::string_view cp932);
std::string EditTextToCp932(std::string_view utf8);

// a-z to A-Z; every other byte, a trail byte of a double-byte character too, stays as it is.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Upper-cases single-byte ASCII letters only, leaving both bytes of double-byte characters alone.
std::string UpperCp932(std::string_view s);
[[nodiscard]] bool EqualNoCaseCp932(std::string_view a, std::string_view b);

}  // namespace qrl
