#pragma once
// Encoding short videos for the "movie " command: solid-colour pictures and a tone, written as
// an MPEG-1 program stream (MPEG-1 video, MPEG-1 layer II sound), which the engine plays.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl::gamedata {

struct VideoSpec {
  int width = 160;
  int height = 120;
  int fps = 25;  // one of MPEG-1's rates: 24, 25, 30, 50, 60
  // One picture per entry, each filled with its colour.
  std::vector<Bgr> frames;
  // A sine tone over the whole length; no sound track when toneHz is 0.
  double toneHz = 440.0;
  int16_t toneAmplitude = 8000;
  int audioRate = 44100;
};

// Writes the video to `path`. False when encoding or writing fails.
[[nodiscard]] bool EncodeVideo(const std::string& path, const VideoSpec& spec);

}  // namespace qrl::gamedata
