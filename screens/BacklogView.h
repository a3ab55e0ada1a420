#pragma once
// The state of the backlog screen: its pictures, the scroll position and what the pointer holds.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"

namespace qrl {

struct TBacklogView {
  static constexpr int kMaxLines = 50;

  // Loaded at opening, freed at closing.
  Bitmap Bar, Knob, VoiceMarker, VoiceMarkerLit, Up, UpLit, Down, DownLit;
  int32_t KnobTravel = 0;
  // Lines scrolled back from the newest; 0 shows the newest lines.
  int32_t ScrollOffset = 0;
  // The voice of each visible row, "" for a row without a marker.
  std::array<std::string, kMaxLines> RowVoices;
  // 0 nothing held, 1 older button, 2 newer button, 3 knob dragged.
  int32_t PressState = 0;
  // 0 no auto-repeat, else idle passes counted since the last step.
  int32_t RepeatCounter = 0;
  // These three survive a reopening.
  int32_t HoveredRow = 0;
  int32_t HoveredButton = 0;
  int32_t LastDragOffset = 0;
  // The layout as taken at opening, in range.
  int32_t Pitch = 0, Lines = 0, WindowX = 0, WindowY = 0;
};

}  // namespace qrl
