#pragma once
// The media player of the "movie " command: a video file decoded with the FFmpeg libraries
// (loaded when the first file opens), its pictures scaled to 800x600 BGR, its sound resampled into
// a streaming buffer of the sound device. It has no thread of its own: the engine's loop calls
// step(), which decodes what has come due on the clock since the last call.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/SoundDevice.h"

namespace qrl {
namespace ff {
class Library;
const Library* SharedLibrary();
}  // namespace ff

// The player's state, as the video stop polls it.
enum TMPModes { mpNotReady, mpStopped, mpPlaying };

class MediaPlayer {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  // Gives the FFmpeg libraries when a file opens; null when they cannot be loaded.
  using FfmpegSource = const ff::Library* (*)();

  MediaPlayer(Clock& clock, SoundDevice& sound, FfmpegSource ffmpeg = ff::SharedLibrary);
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // Opens a video file and decodes up to its first picture. False (the player stays closed)
  // when the libraries or the file cannot be opened, it holds no video, or no picture of it
  // decodes.
  [[nodiscard]] bool Open(const std::string& path);
  // Starts (or resumes) playing: the first picture is due at once.
  void Play();
  // Stops playing, pictures and sound; the file stays open.
  void Stop();
  // Frees the file and everything decoded from it.
  void Close();

  TMPModes Mode() const { return mode_; }
  [[nodiscard]] bool playing() const { return mode_ == mpPlaying; }

  // Decodes the pictures and sound that are due by now and ends the play after the last
  // picture and sound have had their time. True when frame() holds a new picture.
  bool step();
  // The picture to show, 800x600.
  const Bitmap& frame() const { return frame_; }
  // Pictures put into frame() since Open.
  int framesShown() const { return framesShown_; }

 private:
  struct Media;
  uint32_t elapsed() const;
  void finish();

  Clock& clock_;
  SoundDevice& sound_;
  FfmpegSource ffmpeg_;
  std::unique_ptr<Media> media_;
  TMPModes mode_ = mpNotReady;
  Bitmap frame_;
  int framesShown_ = 0;
  uint32_t startTick_ = 0;
  uint32_t pausedAt_ = 0;
};

}  // namespace qrl
