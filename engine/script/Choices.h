#pragma once
// The option table of an open selection, shared by text choices, novel-mode choice buttons and
// click maps.
#include <array>
#include <cstdint>

#include "engine/script/FixedStr.h"

namespace qrl {

struct TChoiceOption {
  FixedStr<65> text;      // 64 bytes and a NUL
  uint32_t position = 0;  // where the option's lines start (entry 0: the block's "}" line)
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Click maps: the highlight piece of a "#" entry and where it goes.
  int32_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0, dx = 0, dy = 0;
  // Click maps: colour entries (y1 == kColorEntry) hit by a key colour and set a cursor.
  int32_t colorKey = 0;
  int32_t cursor = 0;
  uint8_t enabled = 0;
};

constexpr int kMaxChoices = 32;
constexpr int32_t kColorEntry = -999;
// Entry 0 holds the block end; options are 1..kMaxChoices.
using TChoiceOptions = std::array<TChoiceOption, kMaxChoices + 1>;
// The recorded answers: as many as the save slots keep.
constexpr int kChoiceRecordSize = 1024;

}  // namespace qrl
