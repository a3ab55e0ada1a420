/*
 * Sums the playing voices into floating point, then rounds and clamps to 16 bits. Each voice is
 * resampled from its own frequency to the output rate by stepping a 32.32 fixed-point position.
 * The caller must hold the core's mutex during the mix.
 */
#include "platform/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace qrl {

float SoundVolumeGain(int32_t volume) {
  if (volume <= kSoundVolumeMin) return 0.0f;
  if (volume >= kSoundVolumeMax) return 1.0f;
  // Each 2000 below zero divides the amplitude by ten: -2000 gives 0.1.
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

namespace detail {

namespace {

// One channel of frame `f`, interpolated toward the next frame by `frac` (of 2^32).
inline float SampleAt(const MixVoice& v, uint32_t f, uint32_t frac, uint32_t c) {
  const float s0 = v.data[size_t{f} * v.format.channels + c];
  if (frac == 0) return s0;
  uint32_t next = f + 1;
  // After the last frame a looping voice blends into its first; a single play holds the last
  // sample.
  if (next >= v.frames) next = v.looping ? 0 : f;
  const float s1 = v.data[size_t{next} * v.format.channels + c];
  return s0 + (s1 - s0) * static_cast<float>(frac * (1.0 / 4294967296.0));
}

}  // namespace

void MixVoiceInto(MixVoice& v, float gain, uint32_t outputRate, float* acc, size_t frames) {
  if (!v.playing || v.frames == 0) return;
  // A voice at 22050 into 44100 output advances half a frame per output frame.
  const uint64_t step = (uint64_t{v.frequency} << 32) / outputRate;
  const uint64_t end = uint64_t{v.frames} << 32;
  const bool stereo = v.format.channels == 2;
  for (size_t i = 0; i < frames; ++i) {
    const auto f = static_cast<uint32_t>(v.position >> 32);
    const auto frac = static_cast<uint32_t>(v.position);
    const float left = SampleAt(v, f, frac, 0);
    const float right = stereo ? SampleAt(v, f, frac, 1) : left;
    acc[2 * i] += left * gain;
    acc[2 * i + 1] += right * gain;
    v.position += step;
    if (v.position >= end) {
      if (v.looping) {
        // The modulo keeps the overshoot, so loops stay in time, and copes with a step longer than
        // the buffer.
        v.position %= end;
      } else {
        // A buffer played once stops at its end and rewinds, ready to play again.
        v.playing = false;
        v.position = 0;
        return;
      }
    }
  }
}

void MixerCore::MixLocked(int16_t* out, size_t frames) {
  accumulator.assign(frames * 2, 0.0f);
  const float master = focusMuted ? 0.0f : SoundVolumeGain(primaryVolume);
  for (MixVoice* v : voices) {
    const float gain = v->gain * master;
    MixVoiceInto(*v, gain, outputRate, accumulator.data(), frames);
  }
  for (size_t i = 0; i < frames * 2; ++i) {
    const float s = std::nearbyint(accumulator[i]);
    // Clamping waits until the voices are summed, so loud peaks may cancel out first; what remains
    // saturates instead of wrapping.
    out[i] = static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
  }
}

}  // namespace detail
}  // namespace qrl
