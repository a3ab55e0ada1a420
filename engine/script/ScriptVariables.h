#pragma once
// ScriptVariables: V000..V999 at 0..999 (1000..1999 reached only through Pnnn),
// S000..S999 at 2000..2999 and G0..G9 at 3000..3009.
#include <array>
#include <cstdint>

namespace qrl {

// The system variables the engine itself reads or writes, by index (S000 is 0). Scripts reach any
// index by number through S(int); engine code names the ones it uses here.
enum class SysVar : int {
  SavePermission = 0,  // below 1 the player may save
  BgmRequested = 3,    // music number last asked for (0 none)
  DayOverlayShown = 4,
  BgmPlaying = 5,  // music number actually started (0 stopped or music off)
  PlayerNamesChanged = 6,
  ScriptStartValue8 = 8,  // set at start-up, read only by scripts
  NovelSceneFirst = 9,
  SaveResumePosition = 10,  // where a save taken during a selection resumes (0: the line start)
  SceneFilterMode = 11,
  SceneFilterLevel = 13,  // in sixteenths
  PartsPairLoaded = 15,
  TransitionSpeed = 16,
  WaitCutByClick = 19,
  OverlayAfterSprites = 20,
  DiscCentreX = 20,  // the disc transition reuses the overlay's words
  OverlayX = 21,
  DiscCentreY = 21,
  OverlayY = 22,
  OverlayAlpha = 23,
  SpriteOrderSwap = 24,
  ReadMarkNumber = 25,  // the read-mark bit of the current line, read at load
  AutoLevel = 26,
  LastAutoLevel = 27,
  WindowActionsAllowed = 28,
  ScriptStartValue31 = 31,  // set at start-up, read only by scripts
  ManpuX = 32,
  ManpuY = 33,
  OverlayShown = 35,
  MovieCutByClick = 36,
  DefaultTextColor = 37,
  WrapContinuation = 38,
  PageProvisional = 39,
  DatePanel = 50,
  TxwStyle = 51,
  ClickAction = 56,
  BgmSilence = 57,
  // QuickButtonStates: button id n (1..19) at index id - 1; 0 normal, 1 hover, 2 on.
  QuickButtonStates = 60,
  SkipButton = 60,
  AutoButton = 61,
  QuickSaveButton = 63,
  QuickLoadButton = 64,
  BacklogButton = 65,
  WindowPositionAlt = 79,
  SpriteLayoutX = 80,  // x of layout slots 0..9
  SpriteLayoutY = 90,  // y of layout slots 0..9
  ClearCount = 100,
  NovelMode = 160,
  ChoiceRecordMode = 161,
  ChoiceRecordCount = 162,
  ChoiceReplayIndex = 163,
  LineEndMark = 164,  // cleared at the end of every message line
};

class ScriptVariables {
 public:
  static constexpr int kCount = 3010;
  static constexpr int kSystemBase = 2000;
  static constexpr int kGlobalBase = 3000;

  int32_t& V(int n) { return at(n); }
  int32_t& S(int n) { return at(kSystemBase + n); }
  int32_t& S(SysVar v) { return S(static_cast<int>(v)); }
  // An element of a range of system variables, such as a layout slot.
  int32_t& S(SysVar base, int index) { return S(static_cast<int>(base) + index); }
  int32_t& G(int n) { return at(kGlobalBase + n); }
  int32_t& at(int i) { return values_[static_cast<size_t>(i >= 0 && i < kCount ? i : kCount)]; }

  [[nodiscard]] static constexpr bool InRange(int64_t i) { return i >= 0 && i < kCount; }

  // The P operand: the element whose index is held in element n. An index outside the array
  // reads 0 and stores nothing, as a malformed expression does.
  int32_t ReadIndirect(int n) {
    if (!InRange(n) || !InRange(at(n))) return 0;
    return at(at(n));
  }
  void StoreIndirect(int n, int32_t value) {
    if (InRange(n) && InRange(at(n))) at(at(n)) = value;
  }

  // The raw values, for the save format and the variable editor.
  int32_t* data() { return values_.data(); }

 private:
  // One spare element absorbs out-of-range indexes so no caller can write outside the array.
  std::array<int32_t, kCount + 1> values_{};
};

// A set of flag bits: bit n is bit (n mod 8) of byte n / 8, least significant bit first, as the
// save files store them. Indexes outside 0..Bits-1 are ignored and test false.
template <int Bits, int Bytes = (Bits + 7) / 8>
class FlagBits {
  static_assert(Bytes * 8 >= Bits);

 public:
  static constexpr int kBits = Bits;
  static constexpr int kBytes = Bytes;

  void Set(int64_t n) {
    if (Valid(n)) bytes_[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
  }
  void Clear(int64_t n) {
    if (Valid(n)) bytes_[n / 8] &= static_cast<uint8_t>(~(1u << (n % 8)));
  }
  [[nodiscard]] bool Test(int64_t n) const {
    return Valid(n) && (bytes_[n / 8] >> (n % 8) & 1) != 0;
  }
  void ClearAll() { bytes_.fill(0); }
  int Count(int from, int to) const {
    int count = 0;
    for (int n = from; n <= to; ++n) count += Test(n) ? 1 : 0;
    return count;
  }

  std::array<uint8_t, Bytes>& bytes() { return bytes_; }

 private:
  [[nodiscard]] static constexpr bool Valid(int64_t n) { return n >= 0 && n < Bits; }
  std::array<uint8_t, Bytes> bytes_{};
};

using TFlagBitsF = FlagBits<1024>;
using TFlagBitsT = FlagBits<10000>;
using TFlagBitsE = FlagBits<1024>;
using TCgSeenBits = FlagBits<4000, 512>;
using TSceneSeenBits = FlagBits<2000, 256>;
using TReadMarks = FlagBits<80001, 10240>;

}  // namespace qrl
