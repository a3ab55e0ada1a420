#pragma once
// The sequence roll: pictures cross-faded by the tick count and text written over them with
// the large glyphs, run inside its script command; a click stops it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/GlyphSource.h"

namespace qrl {

class Engine;

class SequenceRoll {
 public:
  explicit SequenceRoll(Engine& engine) : engine_(engine) {}

  void PlaySequenceRoll(std::string_view name);
  void StopSequenceRoll();
  // The idle and tick steps: both advance the running cross-fade.
  void RollIdleStep();
  void RollTickStep();

  std::array<Bitmap, 2> SeqFrames;
  int32_t SeqFadeStep = 0;
  int32_t SeqWindowX = 200, SeqWindowY = 100, SeqWindowWidth = 400, SeqWindowHeight = 200;
  int32_t SeqFontSize = 20, SeqPitch = 16, SeqLinePitch = 40;
  // Kept from roll to roll; 0 (black) until a script sets it.
  int32_t SeqDark = 0;

 private:
  // Runs the roll's script line by line (screens/SequenceRoll.cpp).
  class Reader;

  void RenderSequenceFade();
  void AbortSequenceRoll();

  Engine& engine_;
  Bitmap SeqPicture;
  int32_t SeqShownFrame = 0;
  uint32_t SeqFadeStart = 0;
  int64_t SeqWaitTotal = 0;
  uint32_t SeqStartTime = 0;
  FontSpec SeqSavedFont;
  int32_t SeqBusy = 0, SeqAbort = 0;
  std::vector<std::string> SeqTextBlock;
};

}  // namespace qrl
