#pragma once
// The software mixer behind SoundDevice: the state of each buffer and the mixing loop.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/SoundDevice.h"

namespace qrl::detail {

struct MixVoice {
  WaveFormat format;
  std::vector<int16_t> data;  // frames x channels, interleaved
  uint32_t frames = 0;
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;  // play cursor in frames, 32.32 fixed point
  uint32_t frequency = 0;
  int32_t volume = 0;
  float gain = 1.0f;
};

struct MixerCore {
  explicit MixerCore(uint32_t rate) : outputRate(rate) {}

  std::mutex mutex;
  std::vector<MixVoice*> voices;  // every live buffer, in creation order
  uint32_t outputRate;
  int32_t primaryVolume = 0;
  bool focusMuted = false;
  std::vector<float> accumulator;  // reused between calls, so mixing does not allocate

  // Mixes into `out` (stereo frames); the caller holds `mutex`.
  void MixLocked(int16_t* out, size_t frames);
};

// Adds `frames` output frames of one voice, scaled by `gain`, into `acc` (stereo).
void MixVoiceInto(MixVoice& voice, float gain, uint32_t outputRate, float* acc, size_t frames);

}  // namespace qrl::detail
