#pragma once
// Scripts as authors write them (UTF-8 text) and as archives store them (CP932 lines, each
// ending in NUL, every byte negated).
#include <span>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "tools/gamedata/GameData.h"

namespace qrl::gamedata {

// Stored byte = 256 - text byte (0 stays 0); the same operation undoes itself.
void Negate(std::span<uint8_t> bytes);

// UTF-8 text (LF or CRLF lines, an optional BOM) to a stored script. Throws, naming the line,
// when the text is not UTF-8 or a character has no CP932 form.
Bytes EncodeScript(std::string_view utf8);
// A stored script back to UTF-8 text, one line per NUL-terminated line.
std::string DecodeScript(std::span<const uint8_t> stored);

}  // namespace qrl::gamedata
