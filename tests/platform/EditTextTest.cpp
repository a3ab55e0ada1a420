// Text an author edits carries its bytes: every byte sequence comes back as it was, and what
// would not encode back the same reads as a mark or as its own character.
#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace qrl {
namespace {

TEST(EditText, EveryByteSequenceEncodesBackToItsBytes) {
  std::string all;  // every single byte and every pair, each after a plain letter
  for (int a = 0; a < 0x100; ++a) {
    all += 'x';
    all += static_cast<char>(a);
    for (int b = 0; b < 0x100; ++b) {
      all += 'x';
      all += static_cast<char>(a);
      all += static_cast<char>(b);
    }
  }
  ASSERT_EQ(EditTextToCp932(Cp932ToEditText(all)), all);
  for (const std::string s : {"\x81", "a\x81\n\x82", "\xFA\x4A\x87\x54\xFA\x4A"})
    EXPECT_EQ(EditTextToCp932(Cp932ToEditText(s)), s);
}

TEST(EditText, WhatWouldNotEncodeBackReadsAsItsOwnCharacter) {
  struct Case {
    const char* what;
    std::string cp932, shown;
  };
  const Case cases[] = {
      {"plain text", "A\x82\xA0\x87\x54", "A\u3042\u2160"},
      {"bytes that do not decode", "X\xA0\xFD", "X\uF7A0\uF7FD"},
      {"a lead byte without its trail", "\x81", "\uF781"},
      {"a lead byte before a line end", "\x81\n", "\uF781\n"},
      {"an unassigned code", "\x85\x40", "\uF785@"},
      {"the second spelling of Roman one", "\xFA\x4A", "\u2160\uFE00"},
      {"the second spelling of a kanji", "\xED\x40", "\u7E8A\uFE00"},
      {"a sign with three spellings", "\x81\xCA\xEE\xF9\xFA\x54", "\uFFE2\uFFE2\uFE00\uFFE2\uFE01"},
      {"a user-defined character", "\xF0\x40", "\uE000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToEditText(c.cp932), c.shown) << c.what;
    EXPECT_EQ(EditTextToCp932(c.shown), c.cp932) << c.what;
  }
  // Typed text gets the standard bytes; a character CP932 lacks is '?'.
  EXPECT_EQ(EditTextToCp932("\u2160\u7E8A\uFFE2"), "\x87\x54\xFA\x5C\x81\xCA");
  EXPECT_EQ(EditTextToCp932("a\U0001F600b"), "a?b");
}

}  // namespace
}  // namespace qrl
