/*
 * Checks text for well-formed UTF-8 and makes other bytes printable. Both public functions walk
 * the text with SequenceAt, which measures one sequence at a time and returns 0 for a bad one.
 */
#include "tools/gamedata/Utf8Text.h"

#include <cstdint>
#include <cstdio>

namespace qrl::gamedata {
namespace {

// The length of the well-formed sequence that begins at `i`, 0 when none does.
size_t SequenceAt(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  size_t more = 0;  // continuation bytes after the lead
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF)
    more = 1;
  else if (lead >= 0xE0 && lead <= 0xEF)
    more = 2;
  else if (lead >= 0xF0 && lead <= 0xF4)
    more = 3;
  else
    return 0;
  if (text.size() - i <= more) return 0;
  // Keeps the payload bits of the lead byte: five, four or three for one, two or three
  // continuation bytes. E3 81 82 builds up as 3, 0xC1, 0x3042.
  uint32_t code = lead & (0x7Fu >> (more + 1));
  for (size_t k = 1; k <= more; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  // Two-byte sequences need no range check, since the smallest allowed lead, 0xC2, already gives
  // 0x80.
  if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
    return 0;
  return more + 1;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string EscapeNonUtf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    // Room for the backslash, the x, two digits and the terminator. The cast to unsigned char
    // keeps a negative char from printing as eight digits.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
    out += hex;
    // Skips a single byte, so a valid sequence right after a bad byte is kept as it is.
    ++i;
  }
  return out;
}

}  // namespace qrl::gamedata
