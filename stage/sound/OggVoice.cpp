/*
 * Decodes one Ogg Vorbis entry held in memory to 16-bit PCM. DecodeOggVoice puts a view of the
 * entry on its stack and hands libvorbisfile the four callbacks, which share that view's position.
 * It then checks the format, fills a buffer sized from the total length and cuts the silence at
 * its end.
 */
#include "stage/sound/OggVoice.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qrl {

size_t OggMemRead(void* buffer, size_t size, size_t count, void* stream) {
  auto* s = static_cast<OggMemStream*>(stream);
  if (size == 0 || count == 0) return 0;
  // Only whole items count, as with fread: with 10 bytes left and a size of 4, 2 items are read
  // and 2 bytes stay.
  const size_t items = std::min(count, (s->size - s->position) / size);
  if (items == 0) return 0;
  std::memcpy(buffer, s->data + s->position, items * size);
  s->position += items * size;
  return items;
}

int OggMemSeek(void* stream, ogg_int64_t offset, int origin) {
  auto* s = static_cast<OggMemStream*>(stream);
  ogg_int64_t base = 0;
  if (origin == SEEK_CUR)
    base = static_cast<ogg_int64_t>(s->position);
  else if (origin == SEEK_END)
    base = static_cast<ogg_int64_t>(s->size);
  else if (origin != SEEK_SET)
    return -1;
  const ogg_int64_t target = base + offset;
  // A target equal to the size is allowed, since the library seeks to the end to learn the length.
  if (target < 0 || target > static_cast<ogg_int64_t>(s->size)) return -1;
  s->position = static_cast<size_t>(target);
  return 0;  // fseek's contract, which the library checks
}

// The entry belongs to the caller, who frees it whether or not the library opened it.
int OggMemClose(void*) {
  return 0;
}

long OggMemTell(void* stream) {
  return static_cast<long>(static_cast<OggMemStream*>(stream)->position);
}

size_t TrimmedVoiceLength(const uint8_t* pcm, size_t n) {
  if (n <= 30000) return n;
  size_t len = n;
  // A silent 40,000 bytes shrinks to 20,000. Four bytes are one stereo frame or two mono samples,
  // so no frame is split.
  while (len >= 4 && len - 4 >= n / 2 &&
         std::all_of(pcm + len - 4, pcm + len, [](uint8_t b) { return b == 0; }))
    len -= 4;
  return len;
}

namespace {

// Owns the decoder state; ov_clear runs whenever it was opened.
struct OggFile {
  OggVorbis_File vf{};
  bool open = false;
  ~OggFile() {
    if (open) ov_clear(&vf);
  }
};

}  // namespace

std::optional<DecodedSound> DecodeOggVoice(std::span<const uint8_t> entry) {
  OggMemStream stream{entry.data(), entry.size(), 0};
  const ov_callbacks callbacks{OggMemRead, OggMemSeek, OggMemClose, OggMemTell};
  // Declared after the stream so that it is destroyed first: ov_clear still calls the close
  // callback with the stream.
  OggFile file;
  if (ov_open_callbacks(&stream, &file.vf, nullptr, 0, callbacks) < 0) return std::nullopt;
  file.open = true;
  const vorbis_info* info = ov_info(&file.vf, -1);
  const ogg_int64_t total = ov_pcm_total(&file.vf, -1);
  if (!info || info->channels < 1 || info->channels > 2 || total <= 0) return std::nullopt;
  if (info->rate < static_cast<long>(kSoundFrequencyMin) ||
      info->rate > static_cast<long>(kSoundFrequencyMax))
    return std::nullopt;
  const auto channels = static_cast<uint16_t>(info->channels);
  // The total counts samples per channel: 44,100 of them in stereo make 176,400 bytes.
  const uint64_t n = static_cast<uint64_t>(total) * channels * 2;
  if (n > kOggMaxPcmBytes) return std::nullopt;
  DecodedSound d{WaveFormat::Pcm16(channels, static_cast<uint32_t>(info->rate)), {}};
  d.pcm.assign(n, 0);
  size_t filled = 0;
  int section = 0;
  while (filled < n) {
    const int room = static_cast<int>(std::min<uint64_t>(n - filled, 1 << 16));
    const long got =
        ov_read(&file.vf, reinterpret_cast<char*>(d.pcm.data() + filled), room, 0, 2, 1, &section);
    // Zero is the end and a negative value an error. Either way what was decoded is kept, and the
    // rest stays zero for the trim.
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  d.pcm.resize(TrimmedVoiceLength(d.pcm.data(), n));
  return d;
}

}  // namespace qrl
