/*
 * Checks the software mixer by pulling frames from a SoundDevice by hand and comparing exact
 * 16-bit samples, so no test depends on timing. Tests create buffers on a device, fill and play
 * them, then call Mix, and each call carries on from where the last one left the play positions.
 * Output is interleaved stereo, left sample first. Sizes, offsets and positions of buffers are in
 * bytes, while Mix counts frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/SoundDevice.h"

namespace qrl {
namespace {

// The output starts as -1 so that a sample the mixer leaves unwritten can't pass for silence.
std::vector<int16_t> Mix(SoundDevice& d, size_t frames) {
  std::vector<int16_t> out(frames * 2, -1);
  d.Mix(out.data(), frames);
  return out;
}

// A mono buffer at the output rate holding `values`, playing.
std::unique_ptr<SoundBuffer> MonoBuffer(SoundDevice& d, const std::vector<int16_t>& values,
                                        bool looping = false) {
  // Each 16-bit mono sample takes 2 bytes, so four values make an 8-byte buffer.
  auto b =
      d.CreateSoundBuffer(WaveFormat::Pcm16(1, 44100), static_cast<uint32_t>(values.size() * 2));
  EXPECT_TRUE(b);
  EXPECT_TRUE(b->Write(0, values.data(), b->size()));
  b->Play(looping);
  return b;
}

std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> l;
  for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
  return l;
}

TEST(Mixer, SilenceWithoutBuffersAndMonoGoesToBothSides) {
  SoundDevice d;
  EXPECT_EQ(Mix(d, 3), std::vector<int16_t>(6, 0));
  auto b = MonoBuffer(d, {100, -200, 300});
  EXPECT_EQ(Mix(d, 3), (std::vector<int16_t>{100, 100, -200, -200, 300, 300}));
}

TEST(Mixer, StereoKeepsItsSidesAndSumsClip) {
  SoundDevice d;
  auto b = d.CreateSoundBuffer(WaveFormat::Pcm16(2, 44100), 8);
  const int16_t v[4] = {30000, -30000, 5, 7};
  b->Write(0, v, 8);
  b->Play(false);
  auto c = MonoBuffer(d, {10000, 1});
  // The first left sum, 30000 + 10000, exceeds the 16-bit range and is held at 32767 instead of
  // wrapping negative. The mono buffer adds to both sides: -30000 + 10000 = -20000.
  EXPECT_EQ(Mix(d, 2), (std::vector<int16_t>{32767, -20000, 6, 8}));
}

TEST(Mixer, VolumeInHundredthsOfADecibel) {
  // -2000 is -20 dB, a tenth of the amplitude: 10000 becomes 1000. Values outside -10000 to 0 are
  // clamped, so 500 plays at full volume.
  struct Case {
    int32_t volume;
    int16_t expected;
  } cases[] = {{0, 10000}, {-2000, 1000}, {-4000, 100}, {-10000, 0}, {-20000, 0}, {500, 10000}};
  for (const Case& c : cases) {
    SoundDevice d;
    auto b = MonoBuffer(d, {10000});
    b->SetVolume(c.volume);
    EXPECT_EQ(Mix(d, 1)[0], c.expected) << c.volume;
    EXPECT_EQ(b->GetVolume(), std::clamp(c.volume, -10000, 0));
  }
  SoundDevice d;
  auto b = MonoBuffer(d, {10000, 10000});
  b->SetVolume(-602);  // about half
  EXPECT_NEAR(Mix(d, 1)[0], 5000, 2);
  // The primary buffer attenuates everything on top of each buffer's own volume.
  d.SetPrimaryVolume(-2000);
  // Reads the second sample, as the first was used up above: half of 10000, then a tenth of that
  // for the primary volume.
  EXPECT_NEAR(Mix(d, 1)[0], 500, 1);
}

TEST(Mixer, FocusMuteSilencesButPlaybackGoesOn) {
  SoundDevice d;
  auto b = MonoBuffer(d, {1, 2, 3, 4});
  d.SetFocusMuted(true);
  EXPECT_EQ(Mix(d, 2), std::vector<int16_t>(4, 0));
  d.SetFocusMuted(false);
  // The two muted frames used up samples 1 and 2, so sound resumes at 3.
  EXPECT_EQ(Left(Mix(d, 2)), (std::vector<int16_t>{3, 4}));
}

TEST(Mixer, FrequencyResamples) {
  SoundDevice d;
  auto b = MonoBuffer(d, {0, 100, 200, 300, 400, 500, 600, 700}, true);
  b->SetFrequency(88200);  // twice the speed: every other frame
  EXPECT_EQ(Left(Mix(d, 4)), (std::vector<int16_t>{0, 200, 400, 600}));
  // Four output frames at double speed consume all eight source frames.
  EXPECT_EQ(b->GetCurrentPosition(), 0u);  // wrapped to the start
  b->SetFrequency(22050);                  // half the speed: halfway frames are interpolated
  EXPECT_EQ(Left(Mix(d, 5)), (std::vector<int16_t>{0, 50, 100, 150, 200}));
  b->SetFrequency(0);  // back to the buffer's own rate
  EXPECT_EQ(b->GetFrequency(), 44100u);
}

TEST(Mixer, LoopingWrapsAndOnceStopsAtTheEnd) {
  SoundDevice d;
  auto loop = MonoBuffer(d, {1, 2, 3, 4}, true);
  EXPECT_EQ(loop->GetStatus(), kSoundStatusPlaying | kSoundStatusLooping);
  EXPECT_EQ(Left(Mix(d, 10)), (std::vector<int16_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
  // Ten frames through a four-frame loop end at frame 2, which is byte 4.
  EXPECT_EQ(loop->GetCurrentPosition(), 2u * 2);
  // Otherwise the loop, still playing, would add its samples to the sums below.
  loop.reset();  // released: leaves the mix

  auto once = MonoBuffer(d, {1, 2, 3, 4});
  EXPECT_EQ(Left(Mix(d, 6)), (std::vector<int16_t>{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(once->GetStatus(), 0u);
  once->Play(false);  // plays again from the start
  EXPECT_EQ(Left(Mix(d, 1)), (std::vector<int16_t>{1}));
}

TEST(Mixer, StopHoldsThePositionAndPositionsAreInBytes) {
  SoundDevice d;
  auto b = d.CreateSoundBuffer(WaveFormat::Pcm16(2, 44100), 4 * 4);
  const int16_t v[8] = {1, -1, 2, -2, 3, -3, 4, -4};
  b->Write(0, v, 16);
  b->Play(true);
  Mix(d, 1);
  b->Stop();
  EXPECT_EQ(b->GetStatus(), 0u);
  EXPECT_EQ(Mix(d, 2), std::vector<int16_t>(4, 0));
  // One stereo frame is 4 bytes; the Mix after Stop did not move the position.
  EXPECT_EQ(b->GetCurrentPosition(), 4u);
  b->SetCurrentPosition(12);
  b->Play(true);
  // Byte 12 is the fourth and last frame, so the next one wraps to the first.
  EXPECT_EQ(Mix(d, 2), (std::vector<int16_t>{4, -4, 1, -1}));
  b->SetCurrentPosition(1000);  // past the end: the start
  EXPECT_EQ(b->GetCurrentPosition(), 0u);
}

TEST(Mixer, LockSplitsAtTheEndAndRefusesOversizedRanges) {
  SoundDevice d;
  auto b = d.CreateSoundBuffer(WaveFormat::Pcm16(1, 44100), 8);
  {
    auto l = b->Lock(6, 4);
    ASSERT_TRUE(l);
    // From byte 6 of 8 only 2 bytes remain; the other 2 are at the start of the buffer.
    EXPECT_EQ(l.size1, 2u);
    EXPECT_EQ(l.size2, 2u);
  }
  EXPECT_FALSE(b->Lock(0, 9));
  EXPECT_FALSE(b->Lock(0, 0));
  const int16_t v[2] = {7, 8};
  EXPECT_TRUE(b->Write(6, v, 4));  // the second sample wraps to the start
  b->Play(false);
  // The two middle samples were never written and read as silence.
  EXPECT_EQ(Left(Mix(d, 4)), (std::vector<int16_t>{8, 0, 0, 7}));
}

TEST(Mixer, RefusedBuffers) {
  SoundDevice none(false);
  EXPECT_FALSE(none.CreateSoundBuffer(WaveFormat::Pcm16(1, 44100), 100));
  SoundDevice d;
  WaveFormat eightBit = WaveFormat::Pcm16(1, 44100);
  eightBit.bitsPerSample = 8;
  EXPECT_FALSE(d.CreateSoundBuffer(eightBit, 100));
  EXPECT_FALSE(d.CreateSoundBuffer(WaveFormat::Pcm16(3, 44100), 100));
  EXPECT_FALSE(d.CreateSoundBuffer(WaveFormat::Pcm16(2, 44100), 3));  // less than a frame
  EXPECT_FALSE(d.CreateSoundBuffer(WaveFormat::Pcm16(1, 50), 100));
  EXPECT_FALSE(d.CreateSoundBuffer(WaveFormat::Pcm16(1, 44100), SoundDevice::kMaxBufferBytes + 2));
  // 10 bytes are cut down to whole 4-byte stereo frames.
  EXPECT_EQ(d.CreateSoundBuffer(WaveFormat::Pcm16(2, 44100), 10)->size(), 8u);
}

}  // namespace
}  // namespace qrl
