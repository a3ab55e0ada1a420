// The mixer's cost for one second of output with all eight channels playing, against the
// one second it lasts: the budget is under 1% of a core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/SoundDevice.h"

namespace {

void BM_MixOneSecondEightChannels(benchmark::State& state) {
  qrl::SoundDevice device;
  std::vector<std::unique_ptr<qrl::SoundBuffer>> buffers;
  // A mix of what the engine plays: stereo music and voices at the output rate, effects at
  // other rates (resampled), one with its frequency changed.
  const struct {
    uint16_t channels;
    uint32_t rate;
  } kinds[8] = {{2, 44100}, {2, 44100}, {1, 22050}, {2, 22050},
                {1, 44100}, {2, 48000}, {1, 11025}, {2, 44100}};
  for (int i = 0; i < 8; ++i) {
    const auto format = qrl::WaveFormat::Pcm16(kinds[i].channels, kinds[i].rate);
    auto b = device.CreateSoundBuffer(format, format.avgBytesPerSec * 2);
    std::vector<int16_t> noise(b->size() / 2);
    for (size_t k = 0; k < noise.size(); ++k)
      noise[k] = static_cast<int16_t>((k * 7919) % 20000 - 10000);
    b->Write(0, noise.data(), b->size());
    b->SetVolume(-600 * (i % 3));
    if (i == 7) b->SetFrequency(30000);
    b->Play(true);
    buffers.push_back(std::move(b));
  }
  constexpr size_t kCallbackFrames = 1024;
  std::vector<int16_t> out(kCallbackFrames * 2);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t done = 0; done < 44100; done += kCallbackFrames) {
      device.Mix(out.data(), kCallbackFrames);
      benchmark::DoNotOptimize(out.data());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  // The share of one core that one second of audio costs, in percent.
  state.counters["cpu_percent_of_1s"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixOneSecondEightChannels)->Unit(benchmark::kMillisecond);

}  // namespace
