#pragma once
// The staff roll: a script of pictures, text blocks in a box and music changes on a time line
// of 100 ms units, run inside its script command.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class StaffRoll {
 public:
  explicit StaffRoll(Engine& engine) : engine_(engine) {}

  void PlayStaffRoll(std::string_view name);
  // Requests from the window while the roll runs: 1 abort, 2 pause, 3 resume.
  void StaffRollRequest(int request);

  int32_t RollBoxLeft = 200, RollBoxTop = 200, RollBoxRight = 600, RollBoxBottom = 600;
  int32_t RollBoxWidth = 400, RollBoxHeight = 400;
  Bitmap RollTextPicture;
  bool RollPaused = false;

 private:
  static constexpr int kRollLineHeight = 32;

  void ControlStaffRoll(int request);
  void ShowRollPicture(std::string_view args);
  void SetRollTextBox(std::string_view args);
  void PutRollText(int mode);
  void EraseRollText(int mode);
  // Waits until 100 x n ms after the last mark, pumping messages; the abort ends the wait.
  void WaitRollMark(int n);

  Engine& engine_;
  Bitmap RollFadePicture;
  std::vector<std::string> RollTextLines;
  int32_t RollAlignX = 1, RollCenterY = 1;
  // The last time mark; none before the first RESET, HOOK or WAIT.
  uint32_t RollTimeBase = 0;
  bool RollTimeMarked = false;
  bool RollAbort = false;
};

}  // namespace qrl
