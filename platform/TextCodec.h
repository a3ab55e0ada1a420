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
// back to exactly its bytes, and any other character to its standard bytes (one CP932 cannot
// write is left out: see TypedToCp932).
std::string Cp932ToEditText(std::string_view cp932);
std::string EditTextToCp932(std::string_view utf8);

// Whether text carries the edit text's own characters (a byte that does not decode, a second
// spelling) as bytes, or is plain typed text, in which they mean nothing.
enum class EditMarks { Carried, Refused };

// Typed text in CP932: each character in its CP932 bytes, also one that CP932 has under
// another Unicode spelling (an input method's U+301C WAVE DASH as 81 60, the bytes of U+FF5E).
// A character CP932 cannot write is left out of `bytes` and named in `unwritable`, so that the
// person is told before anything is kept: it never silently becomes '?' or another character.
struct Cp932Text {
  std::string bytes;
  std::u32string unwritable;  // each such character once, in the order met
};
[[nodiscard]] Cp932Text TypedToCp932(std::string_view utf8, EditMarks marks);

// a-z to A-Z; every other byte, a trail byte of a double-byte character too, stays as it is.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Upper-cases single-byte ASCII letters only, leaving both bytes of double-byte characters alone.
std::string UpperCp932(std::string_view s);
[[nodiscard]] bool EqualNoCaseCp932(std::string_view a, std::string_view b);

}  // namespace qrl
