#pragma once
// Videos ("movie "): a video file of the game folder played in place of the paint box.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/MediaPlayer.h"

namespace qrl {

class Engine;

class Video {
 public:
  explicit Video(Engine& engine) : engine_(engine) {}

  void PlayMovie(std::string_view file);
  // The video stop: the end of play, or a click on the video, once the countdown is down.
  void Panel2Click();
  // Ends a video that is up at once, whatever its countdown (a load, a return to the title),
  // and frees the input it held.
  void StopVideo();
  // The timer's video step: true while a video is up (the tick ends there).
  [[nodiscard]] bool VideoTimerStep();
  // Shows the picture that has come due; the idle pass and the timer call it while a video is up.
  void VideoStep();
  // Input routing: while the video is shown a click or key goes to it (true: taken).
  [[nodiscard]] bool VideoInput();
  // The media player plays (its mode is playing).
  [[nodiscard]] bool VideoPlaying();

  // The media player and its tag: 20 when a video starts, counted down by the timer.
  std::unique_ptr<MediaPlayer> MPCD;
  int32_t VideoTag = 0;
  // The video is shown and the paint box hidden.
  bool Panel2Visible = false;

 private:
  Engine& engine_;
};

}  // namespace qrl
