#pragma once
// The engine's own "VIRI" sound format: a 48-byte header, then effects in the ramp codec or
// music and movie sound in the byte-delta codec. Every decoder is bounded by its input and
// its output: corrupt data ends the decode early, never writes past the output.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/SoundDevice.h"

namespace qrl {

constexpr size_t kViriHeaderSize = 48;

struct TViriHeader {
  uint8_t multiplier = 0;          // step multiplier of the delta codec
  uint16_t channels = 0;           // channels of the delta codec
  uint32_t samplesPerSegment = 0;  // per channel, one ring segment of a stream
  uint32_t codedSize = 0;          // coded bytes after the header
  uint32_t sampleCount = 0;        // per channel, the whole sound
  uint32_t pcmSize = 0;            // bytes of decoded 16-bit PCM
  uint32_t loopStart = 0;          // loop point, as an offset into the coded data
  int16_t loopLeft = 0, loopRight = 0;
  WaveFormat format;
};

// The header of `bytes`; nullopt when shorter than 48 bytes or not "VIRI".
[[nodiscard]] std::optional<TViriHeader> ParseViriHeader(std::span<const uint8_t> bytes);
void WriteViriHeader(const TViriHeader& h, uint8_t* out48);

// Largest segment: samples per segment x channels (one second of 44.1 kHz stereo).
constexpr uint32_t kViriMaxSegmentSamples = 44100;
// Largest whole-decoded sound, in PCM bytes.
constexpr uint32_t kViriMaxPcmBytes = 64u << 20;

// A stream header that can be played from `available` bytes (header included): one or two
// channels agreeing with the wave format, 16-bit, a segment within the stream buffers, a
// loop point inside the data, whole frames, and data within the entry.
[[nodiscard]] bool IsPlayableViriStream(const TViriHeader& h, uint64_t available);

extern const std::array<int16_t, 64> ViriRampTable;
extern const std::array<int, 8> ViriRunLengths;
extern const std::array<int16_t, 128> ViriStepTable;

// Ramp codec: decodes one block (u32 unused, u32 code count, i16 first sample, codes) into
// out[start], out[start + stride], ... Returns the samples written.
size_t DecodeViriRamp(std::span<const uint8_t> block, std::span<int16_t> out, size_t start,
                      size_t stride);

// Delta codec: `samples` samples per channel from `coded` (channels bytes each) into `out`
// (interleaved). The predictors carry on between calls; while `silent` the output is zero
// but the predictors still move.
void DecodeViriDelta(const uint8_t* coded, int16_t* out, int multiplier, int16_t& left,
                     int16_t& right, int channels, size_t samples, bool silent = false);

struct DecodedSound {
  WaveFormat format;
  std::vector<uint8_t> pcm;  // 16-bit little-endian PCM
};

// A whole effect (ramp codec); nullopt for a bad header.
[[nodiscard]] std::optional<DecodedSound> DecodeViriEffect(std::span<const uint8_t> entry);
// A whole delta-coded sound (short movie soundtracks); nullopt for a bad header.
// `silent` writes zeros for every sample (the music silence setting).
[[nodiscard]] std::optional<DecodedSound> DecodeViriWhole(std::span<const uint8_t> entry,
                                                          bool silent = false);

}  // namespace qrl
