#pragma once
// Encoding sounds for the engine: WAV files in, "VIRI" effects and music, Ogg Vorbis voices out.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/Files.h"

namespace qrl::gamedata {

// 16-bit PCM, interleaved.
struct PcmSound {
  uint16_t channels = 1;
  uint32_t rate = 44100;
  std::vector<int16_t> samples;
  size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// A RIFF WAVE file of 8- or 16-bit PCM, mono or stereo; nullopt otherwise.
[[nodiscard]] std::optional<PcmSound> ReadWav(std::span<const uint8_t> file);
Bytes WriteWav(const PcmSound& sound);

// An effect in the ramp codec (played whole, once or looping).
[[nodiscard]] std::optional<Bytes> EncodeViriEffect(const PcmSound& sound);
// Music in the delta codec, streamed: it plays once, then loops from `loopStartFrame`.
// `samplesPerSegment` 0 picks half a second (within the engine's one-second limit).
[[nodiscard]] std::optional<Bytes> EncodeViriMusic(const PcmSound& sound,
                                                   uint32_t loopStartFrame = 0,
                                                   uint32_t samplesPerSegment = 0,
                                                   uint8_t multiplier = 8);
// An Ogg Vorbis stream (voices), quality -0.1 .. 1.
[[nodiscard]] std::optional<Bytes> EncodeOggVorbis(const PcmSound& sound, float quality = 0.3f);

// A sine tone, for test fixtures and the demo's sounds.
PcmSound SynthesizeTone(uint16_t channels, uint32_t rate, uint32_t frames, double hz,
                        int16_t amplitude);
// A short voice-like phrase: a pitch-gliding buzz through vowel formants, one vowel a syllable.
PcmSound SynthesizeVoice(uint32_t rate, int syllables);

// Scales the sound so that its RMS level is `dbfs` (dB below full scale), or less where its
// peak would clip; a silent sound stays silent. Sounds made to one level play equally loud.
void SetLevel(PcmSound& sound, double dbfs);
// The amplitude of a sine tone whose RMS level is `dbfs`.
int16_t SineAmplitudeForLevel(double dbfs);

}  // namespace qrl::gamedata
