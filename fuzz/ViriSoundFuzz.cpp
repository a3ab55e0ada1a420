// VIRI sounds from arbitrary bytes, as an effect, as a whole decoded soundtrack and as a
// stream played through the mixer for a few timer ticks (which wraps its ring and loops).
#include <memory>
#include <vector>

#include "engine/resources/UserSettings.h"
#include "fuzz/support/FuzzGame.h"
#include "stage/sound/Sound.h"
#include "stage/sound/SoundSource.h"
#include "stage/sound/Viri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  const std::span<const uint8_t> entry(data, size);
  for (const auto& decoded : {DecodeViriEffect(entry), DecodeViriWhole(entry)}) {
    if (decoded && (decoded->pcm.size() > kViriMaxPcmBytes || decoded->pcm.size() % 2 != 0))
      __builtin_trap();
  }

  fuzz::FuzzEngine f;
  Sound& sound = f.e.sound;
  auto& settings = f.e.settings.SoundSettings;
  settings[9] = settings[10] = settings[12] = 1;
  if (!sound.InitSound()) return 0;
  sound.PlayViriSe(entry, kSeChannel);
  sound.StartFrameMovieSoundStream(std::make_shared<MemorySource>(Bytes(data, data + size)), 0);
  std::vector<int16_t> out(2 * 2425);  // one 55 ms tick at 44.1 kHz
  for (int tick = 0; tick < 8; ++tick) {
    f.fakes.sound.Mix(out.data(), out.size() / 2);
    sound.PumpBgmStream();
  }
  sound.StopAllSounds();
  return 0;
}
