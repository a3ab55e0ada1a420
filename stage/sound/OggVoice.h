#pragma once
// Ogg Vorbis voices, decoded whole from memory through libvorbisfile's callbacks.
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "stage/sound/Viri.h"

namespace qrl {

// The decoder's memory stream: a view of an entry the caller owns.
struct OggMemStream {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

size_t OggMemRead(void* buffer, size_t size, size_t count, void* stream);
int OggMemSeek(void* stream, ogg_int64_t offset, int origin);
int OggMemClose(void* stream);
long OggMemTell(void* stream);

// Largest voice accepted, in PCM bytes.
constexpr uint64_t kOggMaxPcmBytes = 64u << 20;

// The whole voice as 16-bit PCM, trailing silence trimmed; nullopt when the library refuses
// the entry or it holds no samples.
[[nodiscard]] std::optional<DecodedSound> DecodeOggVoice(std::span<const uint8_t> entry);

// The length to play of `n` PCM bytes: above 30,000 bytes, trailing 4-byte groups of zeros
// are dropped, never below n / 2.
size_t TrimmedVoiceLength(const uint8_t* pcm, size_t n);

}  // namespace qrl
