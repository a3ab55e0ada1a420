/*
 * Converts text between CP932 bytes and UTF-8 in two ways. The plain conversions go through
 * Convert, which opens an iconv descriptor for the call and feeds it one character at a time. The
 * edit and typed text functions use iconv only to fill EditTables on first use, and from then on
 * look characters up there. Cp932ToEditText writes marks and selectors where the standard bytes
 * would not come back, and TypedToCp932 turns them into bytes again when its caller passes
 * EditMarks::Carried, as EditTextToCp932 does.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qrl {
namespace {

// Lets unique_ptr own an iconv descriptor; it does not call the deleter for a null handle.
struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as -1, not as null. Mapping it to null keeps the closer away from
  // an invalid descriptor and lets callers test the handle.
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvHandle(cd);
}

// Converts character by character so that one bad character costs one '?', not the rest.
std::string Convert(const char* to, const char* from, std::string_view in, bool fromCp932) {
  IconvHandle cd = Open(to, from);
  std::string out;
  // Without a converter the result is empty, not a row of '?'.
  if (!cd) return out;
  out.reserve(in.size() * 2);
  size_t i = 0;
  while (i < in.size()) {
    size_t len = 1;
    const auto c = static_cast<unsigned char>(in[i]);
    if (fromCp932) {
      // A lead byte that ends the text stays alone, fails to convert and costs one '?'.
      if (IsLeadByte(c) && i + 1 < in.size()) len = 2;
    } else if (c >= 0xF0) {
      len = 4;
    } else if (c >= 0xE0) {
      len = 3;
    } else if (c >= 0xC0) {
      len = 2;
    }
    // A character cut off by the end of the text is shortened to what is there: E3 81 at the end
    // asks for three bytes, gets two and becomes one '?'.
    if (i + len > in.size()) len = in.size() - i;
    char buf[8];
    char* inPtr = const_cast<char*>(in.data() + i);
    size_t inLeft = len;
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    // Returns the descriptor to its initial state, so a character that failed leaves nothing
    // behind for the next one.
    iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(cd.get()), &inPtr, &inLeft, &outPtr, &outLeft) ==
            static_cast<size_t>(-1) ||
        inLeft != 0) {
      out.push_back('?');
    } else {
      out.append(buf, static_cast<size_t>(outPtr - buf));
    }
    i += len;
  }
  return out;
}

// A byte that does not decode is U+F780 + (byte - 0x80); ASCII always decodes. The range lies
// clear of the private-use characters CP932 itself decodes to (U+E000..U+E757).
constexpr char32_t kByteMarks = 0xF700;
// The n-th other spelling is written as U+FE00 + (n - 1), so these sixteen selectors stand for n
// from 1 to 16.
constexpr char32_t kFirstSelector = 0xFE00, kLastSelector = 0xFE0F;

// Characters CP932 has under another Unicode spelling than the one it decodes to: the JIS
// tables' spellings, which input methods type and other programs paste. Each is written with
// the bytes of the character it stands for.
constexpr std::pair<char32_t, char32_t> kOtherSpellings[] = {
    {0x301C, 0xFF5E},  // WAVE DASH, FULLWIDTH TILDE (81 60)
    {0x2016, 0x2225},  // DOUBLE VERTICAL LINE, PARALLEL TO (81 61)
    {0x2212, 0xFF0D},  // MINUS SIGN, FULLWIDTH HYPHEN-MINUS (81 7C)
    {0x00A2, 0xFFE0},  // CENT SIGN (81 91)
    {0x00A3, 0xFFE1},  // POUND SIGN (81 92)
    {0x00AC, 0xFFE2},  // NOT SIGN (81 CA)
    {0x2014, 0x2015},  // EM DASH, HORIZONTAL BAR (81 5C)
};

// The decoding of every CP932 code, found once through iconv, and the bytes of each character.
class EditTables {
 public:
  // `ch` and `spelling` mean something only when `valid` is set; an entry the constructor does not
  // fill counts as undecodable.
  struct Decoded {
    char32_t ch = 0;
    uint8_t spelling = 0;  // 0: the standard bytes; n: the character's n-th other spelling
    bool valid = false;
  };

  // The language builds a local static once even when threads race for it, and afterwards the
  // tables are only read, so callers need no lock.
  static const EditTables& Get() {
    static const EditTables tables;
    return tables;
  }
  const Decoded& Pair(unsigned char lead, unsigned char trail) const {
    return pairs_[static_cast<size_t>(lead) << 8 | trail];
  }
  const Decoded& Single(unsigned char c) const { return singles_[c]; }
  // Null when the character has no CP932 bytes. The pointer stays good because the map does not
  // change after construction.
  const std::string* Standard(char32_t ch) const {
    const auto found = standard_.find(ch);
    return found == standard_.end() ? nullptr : &found->second;
  }
  const std::string* Spelling(char32_t ch, uint8_t n) const {
    const auto found = spellings_.find(Key(ch, n));
    return found == spellings_.end() ? nullptr : &found->second;
  }

 private:
  EditTables() : pairs_(size_t{1} << 16) {
    // The byte order is named so that iconv writes no byte order mark ahead of the character.
    // DecodeOne and EncodeOne treat these four bytes as a char32_t, which needs a little-endian
    // machine.
    IconvHandle decoder = Open("UTF-32LE", "CP932");
    IconvHandle encoder = Open("CP932", "UTF-32LE");
    if (!decoder || !encoder) return;
    // Every spelling of each character, in byte order.
    std::map<char32_t, std::vector<std::string>> spelled;
    // Fills the entry and notes the spelling only if the bytes decode to exactly one character;
    // otherwise the entry stays invalid.
    const auto add = [&](const std::string& bytes, Decoded& entry) {
      if (const auto ch = DecodeOne(decoder.get(), bytes)) {
        entry.ch = *ch;
        entry.valid = true;
        spelled[*ch].push_back(bytes);
      }
    };
    for (unsigned c = 0; c < 0x100; ++c) {
      if (IsLeadByte(static_cast<unsigned char>(c))) {
        for (unsigned t = 0; t < 0x100; ++t)
          add({static_cast<char>(c), static_cast<char>(t)}, pairs_[c << 8 | t]);
      } else {
        // Lead bytes get no entry in singles_, so a lead byte without a valid trail is found
        // invalid there and Cp932ToEditText marks it.
        add(std::string(1, static_cast<char>(c)), singles_[c]);
      }
    }
    // The bytes the encoder picks are the standard ones, and the rest are numbered from 1 in byte
    // order. If 81 E0 and 87 90 decode to one character and the encoder gives 81 E0, then 87 90
    // becomes spelling 1.
    for (const auto& [ch, spellings] : spelled) {
      const std::optional<std::string> standard = EncodeOne(encoder.get(), ch);
      if (standard) standard_[ch] = *standard;
      uint8_t n = 0;
      for (const std::string& bytes : spellings) {
        // An empty `standard` equals no string, so each spelling of a character the encoder cannot
        // write gets a number.
        if (bytes == standard) continue;
        spellings_[Key(ch, ++n)] = bytes;
        Entry(bytes).spelling = n;
      }
    }
    // Comes after the loop above because it copies the standard bytes found there. emplace keeps
    // an entry that already exists, so a character with bytes of its own does not lose them.
    for (const auto& [other, ch] : kOtherSpellings) {
      const std::string* bytes = Standard(ch);
      if (bytes) standard_.emplace(other, std::string(*bytes));
    }
  }

  // The low eight bits hold n and the character sits above them, so two different pairs cannot
  // collide: U+FFE2 with n = 1 gives 0xFFE201.
  static uint64_t Key(char32_t ch, uint8_t n) { return uint64_t{ch} << 8 | n; }
  Decoded& Entry(const std::string& bytes) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    return bytes.size() == 1 ? singles_[b0]
                             : pairs_[size_t{b0} << 8 | static_cast<unsigned char>(bytes[1])];
  }
  static std::optional<char32_t> DecodeOne(void* cd, const std::string& bytes) {
    // Room for two characters, so that a code decoding to two is noticed: exactly four of the
    // eight bytes must be left over.
    char32_t out[2] = {};
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(cd), &in, &inLeft, &outPtr, &outLeft) ==
            static_cast<size_t>(-1) ||
        inLeft != 0 || outLeft != sizeof out - sizeof(char32_t))
      return std::nullopt;
    return out[0];
  }
  static std::optional<std::string> EncodeOne(void* cd, char32_t ch) {
    char* in = reinterpret_cast<char*>(&ch);
    size_t inLeft = sizeof ch;
    char out[8];
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(cd), &in, &inLeft, &outPtr, &outLeft) ==
            static_cast<size_t>(-1) ||
        inLeft != 0)
      return std::nullopt;
    return std::string(out, static_cast<size_t>(outPtr - out));
  }

  std::vector<Decoded> pairs_;  // by lead << 8 | trail
  std::array<Decoded, 256> singles_{};
  std::unordered_map<char32_t, std::string> standard_;
  std::unordered_map<uint64_t, std::string> spellings_;  // by Key(character, n)
};

// The first byte carries the length and the top bits, each later one six bits: U+3042 becomes E3
// 81 82.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | ch >> 6));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | ch >> 12));
    out.push_back(static_cast<char>(0x80 | (ch >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | ch >> 18));
    out.push_back(static_cast<char>(0x80 | (ch >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// The code point at `i` of UTF-8 text and its length; a byte that begins none is itself, alone
// (it then has no bytes in CP932).
std::pair<char32_t, size_t> NextUtf8(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  // A length of 1 makes the caller go on at the very next byte, so a valid character after a
  // broken start is still read.
  if (len == 0 || i + len > s.size()) return {0xFFFD, 1};
  // Masks off the length bits of the first byte: for three bytes 0x7F >> 3 is 0x0F, and E3 leaves
  // 3.
  char32_t ch = len == 1 ? c : c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
    ch = ch << 6 | (next & 0x3F);
  }
  return {ch, len};
}

}  // namespace

std::string Cp932ToEditText(std::string_view cp932) {
  const EditTables& tables = EditTables::Get();
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  for (size_t i = 0; i < cp932.size();) {
    const auto c = static_cast<unsigned char>(cp932[i]);
    // The single-byte entry is the fallback. When a pair does not decode, only its lead byte is
    // marked, and the second byte is looked at afresh on the next turn.
    const EditTables::Decoded* found = &tables.Single(c);
    size_t len = 1;
    if (IsLeadByte(c) && i + 1 < cp932.size()) {
      if (const auto& pair = tables.Pair(c, static_cast<unsigned char>(cp932[i + 1])); pair.valid) {
        found = &pair;
        len = 2;
      }
    }
    if (!found->valid) {
      AppendUtf8(out, kByteMarks + c);
    } else {
      AppendUtf8(out, found->ch);
      if (found->spelling > 0) AppendUtf8(out, kFirstSelector + found->spelling - 1);
    }
    i += len;
  }
  return out;
}

std::string EditTextToCp932(std::string_view utf8) {
  return TypedToCp932(utf8, EditMarks::Carried).bytes;
}

Cp932Text TypedToCp932(std::string_view utf8, EditMarks marks) {
  const EditTables& tables = EditTables::Get();
  const bool carried = marks == EditMarks::Carried;
  Cp932Text out;
  out.bytes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto [ch, len] = NextUtf8(utf8, i);
    i += len;
    // The selector is consumed only if this character has that spelling. Otherwise the character
    // takes its usual path below and the selector is looked up as a character of its own on the
    // next turn.
    if (carried && i < utf8.size()) {
      const auto [next, nextLen] = NextUtf8(utf8, i);
      if (next >= kFirstSelector && next <= kLastSelector) {
        const auto n = static_cast<uint8_t>(next - kFirstSelector + 1);
        if (const std::string* bytes = tables.Spelling(ch, n)) {
          out.bytes += *bytes;
          i += nextLen;
          continue;
        }
      }
    }
    // U+F781 gives back the byte 81. With marks refused, the same character goes through the
    // standard table like any other.
    if (carried && ch >= kByteMarks + 0x80 && ch <= kByteMarks + 0xFF)
      out.bytes.push_back(static_cast<char>(ch - kByteMarks));
    else if (const std::string* bytes = tables.Standard(ch))
      out.bytes += *bytes;
    else if (out.unwritable.find(ch) == std::u32string::npos)
      out.unwritable.push_back(ch);
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932, true);
}
std::string Utf8ToCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, false);
}

std::string UpperCp932(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    // A trail byte can have the value of a small letter: 81 61 must not become 81 41, which is
    // another character.
    if (IsLeadByte(static_cast<unsigned char>(out[i])))
      ++i;
    else
      out[i] = UpperAscii(out[i]);
  }
  return out;
}

bool EqualNoCaseCp932(std::string_view a, std::string_view b) {
  // Upper-casing keeps the length, so texts of different sizes cannot be equal and are not copied.
  return a.size() == b.size() && UpperCp932(a) == UpperCp932(b);
}

}  // namespace qrl
