/*
 * Converts script text to its stored form and back. Encoding checks and converts one line at a
 * time and negates the whole buffer at the end; decoding negates a copy first and then splits it
 * at the NULs. Both directions share Negate, which is its own inverse.
 */
#include "tools/gamedata/ScriptCodec.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "tools/gamedata/Utf8Text.h"

namespace qrl::gamedata {

void Negate(std::span<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(-b);
}

Bytes EncodeScript(std::string_view utf8) {
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  Bytes out;
  int lineNumber = 0;
  size_t start = 0;
  while (start < utf8.size()) {
    // Without a final line feed, find gives npos and the line ends at the end of the text. "a\nb"
    // and "a\nb\n" therefore store the same two lines, and decoding ends both with a line feed.
    const size_t end = std::min(utf8.find('\n', start), utf8.size());
    std::string_view line = utf8.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    ++lineNumber;
    // NUL ends a stored line, so one inside the text would come back as two lines.
    if (line.find('\0') != std::string_view::npos) {
      throw Error("line " + std::to_string(lineNumber) + " holds a NUL character");
    }
    // A file in another encoding (CP932, as the engine stores it) is not misread as UTF-8.
    if (!IsUtf8(line)) {
      throw Error("line " + std::to_string(lineNumber) +
                  " is not UTF-8 text, the encoding of script sources (a CP932 file must be "
                  "converted first)");
    }
    // The converter writes '?' for what CP932 cannot say; more '?' than before means a loss.
    const std::string cp932 = Utf8ToCp932(line);
    // Second bytes in CP932 start at 0x40, so a 0x3F in the result is a real '?' and never half of
    // a character.
    if (std::count(cp932.begin(), cp932.end(), '?') != std::count(line.begin(), line.end(), '?')) {
      throw Error("line " + std::to_string(lineNumber) +
                  " holds a character that CP932 cannot encode");
    }
    out.insert(out.end(), cp932.begin(), cp932.end());
    out.push_back(0);
  }
  Negate(out);
  return out;
}

std::string DecodeScript(std::span<const uint8_t> stored) {
  Bytes text(stored.begin(), stored.end());
  Negate(text);
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    // A last line without its NUL runs to the end of the data and is still decoded.
    const auto nul = std::find(text.begin() + static_cast<ptrdiff_t>(start), text.end(), 0);
    const size_t end = static_cast<size_t>(nul - text.begin());
    out += Cp932ToUtf8(
        std::string_view(reinterpret_cast<const char*>(text.data()) + start, end - start));
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace qrl::gamedata
