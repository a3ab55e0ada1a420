// Ogg voices from arbitrary bytes: decoded whole, trimmed and played through the mixer.
#include <vector>

#include "engine/resources/UserSettings.h"
#include "fuzz/support/FuzzGame.h"
#include "stage/sound/OggVoice.h"
#include "stage/sound/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  const std::span<const uint8_t> entry(data, size);
  if (const auto voice = DecodeOggVoice(entry)) {
    const size_t n = voice->pcm.size();
    // An accepted voice has at least one byte of sound and stays within the decoder's limit.
    if (n == 0 || n > kOggMaxPcmBytes) __builtin_trap();
    const size_t kept = TrimmedVoiceLength(voice->pcm.data(), n);
    // Trimming may take at most half, rounded up: of 5 bytes at least 2 must remain.
    if (kept > n || kept < n / 2) __builtin_trap();
  }

  fuzz::FuzzEngine f;
  auto& settings = f.e.settings.SoundSettings;
  settings[9] = settings[10] = settings[12] = 1;
  if (!f.e.sound.InitSound()) return 0;
  f.e.sound.PlayOggVoice(entry, kVoiceChannel);
  std::vector<int16_t> out(2 * 2425);
  // The buffer interleaves two channels, so its 4850 samples are passed as 2425 frames.
  for (int tick = 0; tick < 4; ++tick) f.fakes.sound.Mix(out.data(), out.size() / 2);
  return 0;
}
