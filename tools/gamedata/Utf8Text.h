#pragma once
// UTF-8 as qrltool reads it from authors' files and file names and writes it in its messages.
#include <string>
#include <string_view>

namespace qrl::gamedata {

// Whether the text is well-formed UTF-8: no stray byte, cut, overlong or surrogate sequence.
[[nodiscard]] bool IsUtf8(std::string_view text);
// The text with every byte that begins no well-formed sequence written as \xHH, so that a name
// in another encoding shows on a UTF-8 terminal as its bytes.
[[nodiscard]] std::string EscapeNonUtf8(std::string_view text);

}  // namespace qrl::gamedata
