// Text an author edits carries its bytes: every byte sequence comes back as it was, and what
// would not encode back the same reads as a mark or as its own character.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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
  // Typed text gets the standard bytes.
  EXPECT_EQ(EditTextToCp932("\u2160\u7E8A\uFFE2"), "\x87\x54\xFA\x5C\x81\xCA");
}

// What an input method types or another program pastes: CP932 has these characters under the
// other Unicode spelling, and writes them with its bytes, as typed text and as edit text.
TEST(EditText, TypedCharactersOfAnotherSpellingGetTheirCp932Bytes) {
  const std::pair<const char*, std::string> cases[] = {
      {"\u301C", "\x81\x60"}, {"\u2212", "\x81\x7C"}, {"\u2016", "\x81\x61"},
      {"\u00A2", "\x81\x91"}, {"\u00A3", "\x81\x92"}, {"\u00AC", "\x81\xCA"},
      {"\u2014", "\x81\x5C"}, {"\uFF5E", "\x81\x60"}, {"\u3042", "\x82\xA0"},
  };
  for (const auto& [typed, cp932] : cases) {
    for (const EditMarks marks : {EditMarks::Carried, EditMarks::Refused}) {
      const Cp932Text text = TypedToCp932(std::string("a") + typed, marks);
      EXPECT_EQ(text.bytes, "a" + cp932) << typed;
      EXPECT_TRUE(text.unwritable.empty()) << typed;
    }
    EXPECT_EQ(EditTextToCp932(typed), cp932) << typed;
  }
}

// A character CP932 cannot write is named, once, and never becomes '?' or another character;
// the edit text's own marks are bytes only in edit text.
TEST(EditText, CharactersCp932CannotWriteAreNamedNotReplaced) {
  struct Case {
    const char* typed;
    EditMarks marks;
    std::string bytes;
    std::u32string unwritable;
  };
  const Case cases[] = {
      {"a\U0001F600b\U0001F600", EditMarks::Carried, "ab", U"\U0001F600"},
      {"\U00020BB7", EditMarks::Carried, "", U"\U00020BB7"},
      {"x\uFFFD", EditMarks::Carried, "x", U"\uFFFD"},
      {"\u304B\u3099", EditMarks::Carried, "\x82\xA9", U"\u3099"},
      {"a\u00A0b", EditMarks::Refused, "ab", U"\u00A0"},
      {"\u00A5\u203E", EditMarks::Refused, "", U"\u00A5\u203E"},  // not 5C, 7E: \ and ~
      {"\u2160\uFE00", EditMarks::Carried, "\xFA\x4A", U""},
      {"\u2160\uFE00", EditMarks::Refused, "\x87\x54", U"\uFE00"},
      {"\uF7A0", EditMarks::Carried, "\xA0", U""},
      {"\uF7A0", EditMarks::Refused, "", U"\uF7A0"},
      {"?", EditMarks::Refused, "?", U""},
  };
  for (const Case& c : cases) {
    const Cp932Text text = TypedToCp932(c.typed, c.marks);
    EXPECT_EQ(text.bytes, c.bytes) << c.typed;
    EXPECT_EQ(text.unwritable, c.unwritable) << c.typed;
  }
}

}  // namespace
}  // namespace qrl
