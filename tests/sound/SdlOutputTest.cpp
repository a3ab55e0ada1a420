/*
 * Plays a known pattern through SDL's disk driver and checks that the output file holds exactly
 * those samples in one unbroken run. The environment variables have to be set before the output is
 * constructed, since SDL picks its driver when audio starts. The output's scope ends before the
 * file is read, so nothing is mixing into it by then.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Files.h"
#include "platform/SoundDevice.h"
#include "tests/support/TempDir.h"

namespace qrl {
namespace {

// The real output path: SDL's disk driver writes what the callback mixes into a file.
TEST(SdlOutput, WritesTheMixedSamples) {
  test::TempDir dir;
  const std::string file = dir.file("out.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);

  constexpr size_t kFrames = 4410;
  // Left rises from 1 and right falls from -1, so no pattern sample is zero and swapped channels
  // would mismatch. The 4410 frames last 100 ms at four bytes a frame.
  std::vector<int16_t> pattern(kFrames * 2);
  for (size_t i = 0; i < kFrames; ++i) {
    pattern[2 * i] = static_cast<int16_t>(i + 1);
    pattern[2 * i + 1] = static_cast<int16_t>(-static_cast<int>(i) - 1);
  }
  {
    SdlSoundOutput output;
    ASSERT_TRUE(output.opened());
    ASSERT_TRUE(output.device().available());
    auto buffer = output.device().CreateSoundBuffer(WaveFormat::Pcm16(2, 44100), kFrames * 4);
    ASSERT_TRUE(buffer);
    buffer->Write(0, pattern.data(), kFrames * 4);
    buffer->Play(false);
    // The disk driver runs flat out; wait (bounded) until the buffer has played through.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((buffer->GetStatus() & kSoundStatusPlaying) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(buffer->GetStatus(), 0u);
  }
  unsetenv("SDL_AUDIODRIVER");
  const auto bytes = files::ReadAll(file, files::kAnySize);
  ASSERT_TRUE(bytes);
  std::vector<int16_t> written(bytes->size() / 2);
  std::memcpy(written.data(), bytes->data(), written.size() * 2);
  // Skips the silence mixed before Play; an even start means the pattern begins on a left sample,
  // not halfway through a frame.
  size_t start = 0;
  while (start < written.size() && written[start] == 0) ++start;
  ASSERT_LE(start + pattern.size(), written.size());
  EXPECT_EQ(start % 2, 0u);
  EXPECT_TRUE(
      std::equal(pattern.begin(), pattern.end(), written.begin() + static_cast<long>(start)));
}

}  // namespace
}  // namespace qrl
