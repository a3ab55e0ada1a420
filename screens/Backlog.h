#pragma once
// The backlog screen: the last message lines over the darkened scene, a scroll bar, and a
// marker on each voice line that replays the voice.
#include <cstdint>

#include "engine/run/Modes.h"
#include "platform/Bitmap.h"
#include "screens/BacklogView.h"

namespace qrl {

class Engine;

class Backlog {
 public:
  explicit Backlog(Engine& engine) : engine_(engine) {}

  bool BacklogShown = false;
  TBacklogView BacklogView;

  void OpenBacklog();
  void CloseBacklog();
  void BacklogMouseMove(int x, int y);
  void BacklogMouseDown(MouseButton button, int x, int y);
  void BacklogMouseUp(int x, int y);
  void ScrollBacklog(int delta);
  // The idle step: a held scroll button repeats.
  void BacklogAutoRepeatStep();

 private:
  void DrawBacklog();
  void StepBacklog(int lines);
  void SetBacklogOffsetFromKnob(int y, bool raiseAboveTrack);
  [[nodiscard]] bool BacklogRowAt(int x, int y, int& row) const;
  void LightBacklogPicture(const Bitmap& picture, int x, int y, bool lowerMask);

  Engine& engine_;
  // The darkened scene with the bar, kept while the backlog shows.
  Bitmap BacklogBackdrop;
};

}  // namespace qrl
