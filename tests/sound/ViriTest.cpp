#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "stage/sound/Viri.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl {
namespace {

// A ramp block: u32 unused, u32 count, i16 first sample, codes.
Bytes RampBlock(uint32_t count, int16_t first, const Bytes& codes) {
  Bytes b(10 + codes.size());
  std::memcpy(b.data() + 4, &count, 4);
  std::memcpy(b.data() + 8, &first, 2);
  std::copy(codes.begin(), codes.end(), b.begin() + 10);
  return b;
}

TEST(ViriRamp, OneByteAndRunCodes) {
  const Bytes block = RampBlock(3, 100, {0x03, 0x83, 0x08, 0x10});
  std::vector<int16_t> out(20, 0x7777);
  EXPECT_EQ(DecodeViriRamp(block, out, 0, 1), 11u);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 104);
  EXPECT_EQ(out[2], 1024);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[3 + i], 1024 + 384 * (i + 1)) << i;
  EXPECT_EQ(out[11], 0x7777);
  // Absolute levels 32..63 are negative; deltas wrap at 16 bits.
  std::vector<int16_t> neg(3);
  DecodeViriRamp(RampBlock(2, 0, {0xC1, 0x7F}), neg, 0, 1);  // v=96 -> 32*1024; then -8000
  EXPECT_EQ(neg[1], -32768);
  EXPECT_EQ(neg[2], static_cast<int16_t>(-32768 - 8000));
}

TEST(ViriRamp, PredictorResetsBeforeThe300thCodeFromTheEnd) {
  Bytes codes(1000, 0x03);  // +4 each
  std::vector<int16_t> out(1001);
  ASSERT_EQ(DecodeViriRamp(RampBlock(1000, 0, codes), out, 0, 1), 1001u);
  EXPECT_EQ(out[700], 700 * 4);  // after code 699
  EXPECT_EQ(out[701], 4);        // code 700 starts again from 0
  EXPECT_EQ(out[1000], 300 * 4);
}

TEST(ViriRamp, CorruptCountsStopAtEitherEnd) {
  std::vector<int16_t> out(5, 0);
  // A run of 256 into room for 5, with a stride: only the slots of the output are written.
  EXPECT_EQ(DecodeViriRamp(RampBlock(1, 0, {0x0E, 0x70}), out, 1, 2), 2u);
  // A count far beyond the codes present.
  std::vector<int16_t> big(100, 0);
  EXPECT_EQ(DecodeViriRamp(RampBlock(0xFFFFFFFF, 1, {0x03, 0x03}), big, 0, 1), 3u);
  EXPECT_EQ(DecodeViriRamp(Bytes(9, 0), big, 0, 1), 0u);
  // A two-byte code cut short by the end of the block.
  EXPECT_EQ(DecodeViriRamp(RampBlock(1, 5, {0x08}), big, 0, 1), 1u);
}

TEST(ViriDelta, AbsoluteAndStepBytes) {
  const uint8_t bytes[] = {0x80, 0xBF, 0xC0, 0xFF, 64, 1, 65, 0x7F};
  int16_t out[8];
  int16_t l = 0, r = 0;
  DecodeViriDelta(bytes, out, 3, l, r, 1, 8);
  const int16_t want[] = {0, 32256, -32768, -512, -512, -506, -512, -3512};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]) << i;
  // Stereo keeps a predictor per side; silence zeros the output while the predictors move.
  const uint8_t st[] = {0x81, 0x82, 1, 2};
  int16_t so[4];
  l = r = 0;
  DecodeViriDelta(st, so, 1, l, r, 2, 2, true);
  EXPECT_EQ(so[0] | so[1] | so[2] | so[3], 0);
  EXPECT_EQ(l, 512 + 2);
  EXPECT_EQ(r, 1024 + 4);
  // 16-bit wrap-around with the largest multiplier.
  const uint8_t up[] = {0xBF, 63};
  int16_t w[2];
  l = 0;
  DecodeViriDelta(up, w, 255, l, r, 1, 2);
  EXPECT_EQ(w[1], static_cast<int16_t>(32256 + 255000));
}

TEST(ViriHeader, StreamsAreCheckedBeforeUse) {
  TViriHeader good;
  good.multiplier = 8;
  good.channels = 2;
  good.samplesPerSegment = 1000;
  good.codedSize = 8000;
  good.loopStart = 2000;
  good.format = WaveFormat::Pcm16(2, 44100);
  const uint64_t entry = kViriHeaderSize + 8000;
  EXPECT_TRUE(IsPlayableViriStream(good, entry));
  struct Case {
    const char* what;
    void (*edit)(TViriHeader&);
  } cases[] = {
      {"no channels", [](TViriHeader& h) { h.channels = 0, h.format.channels = 0; }},
      {"channels disagree", [](TViriHeader& h) { h.channels = 1; }},
      {"8-bit", [](TViriHeader& h) { h.format.bitsPerSample = 8; }},
      {"segment past the buffers", [](TViriHeader& h) { h.samplesPerSegment = 22051; }},
      {"empty segment", [](TViriHeader& h) { h.samplesPerSegment = 0; }},
      {"data past the entry", [](TViriHeader& h) { h.codedSize = 8002; }},
      {"loop past the end", [](TViriHeader& h) { h.loopStart = 8000; }},
      {"half a frame", [](TViriHeader& h) { h.loopStart = 2001; }},
      {"rate zero", [](TViriHeader& h) { h.format.samplesPerSec = 0; }},
  };
  for (const Case& c : cases) {
    TViriHeader h = good;
    c.edit(h);
    EXPECT_FALSE(IsPlayableViriStream(h, entry)) << c.what;
  }
  EXPECT_FALSE(IsPlayableViriStream(good, 10));
  uint8_t raw[kViriHeaderSize];
  WriteViriHeader(good, raw);
  EXPECT_TRUE(ParseViriHeader(raw));
  raw[0] = 'W';
  EXPECT_FALSE(ParseViriHeader(raw));
  EXPECT_FALSE(ParseViriHeader(std::span<const uint8_t>(raw, 47)));
}

double RmsError(const std::vector<int16_t>& a, const uint8_t* pcm, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    int16_t v;
    std::memcpy(&v, pcm + 2 * i, 2);
    sum += std::pow(a[i] - v, 2);
  }
  return std::sqrt(sum / static_cast<double>(n));
}

TEST(ViriEncoding, EffectsRoundTripMonoAndStereo) {
  for (uint16_t channels : {1, 2}) {
    auto tone = gamedata::SynthesizeTone(channels, 22050, 3000, 440, 12000);
    if (channels == 2)
      for (size_t f = 0; f < tone.frames(); ++f) tone.samples[2 * f + 1] /= 2;
    const auto entry = gamedata::EncodeViriEffect(tone);
    ASSERT_TRUE(entry);
    const auto d = DecodeViriEffect(*entry);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->format.channels, channels);
    EXPECT_EQ(d->format.samplesPerSec, 22050u);
    ASSERT_EQ(d->pcm.size(), tone.samples.size() * 2);
    // The last 300 codes start from 0 again; the codec is lossy but close.
    EXPECT_LT(RmsError(tone.samples, d->pcm.data(), tone.samples.size()), 300) << channels;
  }
}

TEST(ViriEncoding, MusicRoundTripAndLoopPredictors) {
  auto tone = gamedata::SynthesizeTone(2, 44100, 5000, 300, 15000);
  const auto entry = gamedata::EncodeViriMusic(tone, 1234, 1000);
  ASSERT_TRUE(entry);
  const auto h = ParseViriHeader(*entry);
  ASSERT_TRUE(h);
  EXPECT_TRUE(IsPlayableViriStream(*h, entry->size()));
  EXPECT_EQ(h->loopStart, 1234u * 2);
  const auto d = DecodeViriWhole(*entry);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->pcm.size(), tone.samples.size() * 2);
  EXPECT_LT(RmsError(tone.samples, d->pcm.data(), tone.samples.size()), 100);
  // The loop predictors are the decoded samples just before the loop point.
  int16_t before[2];
  std::memcpy(before, d->pcm.data() + (1233 * 2) * 2, 4);
  EXPECT_EQ(h->loopLeft, before[0]);
  EXPECT_EQ(h->loopRight, before[1]);
}

TEST(ViriEncoding, BadHeadersDecodeToNothingOrStayInBounds) {
  const auto entry = gamedata::EncodeViriEffect(gamedata::SynthesizeTone(2, 22050, 500, 440, 9000));
  ASSERT_TRUE(entry);
  auto edit = [&](size_t at, uint32_t value, int bytes) {
    Bytes e = *entry;
    std::memcpy(e.data() + at, &value, static_cast<size_t>(bytes));
    return e;
  };
  EXPECT_FALSE(DecodeViriEffect(edit(34, 0, 2)));           // no channels
  EXPECT_FALSE(DecodeViriEffect(edit(20, 0x7FFFFFFF, 4)));  // absurd PCM size
  EXPECT_FALSE(DecodeViriEffect(edit(20, 2, 4)));           // less than one frame
  // A left block length past the entry decodes what is there and stops.
  const auto cut = DecodeViriEffect(edit(48, 0xFFFFFFF0, 4));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->pcm.size(), 500u * 4);
  // A whole delta sound whose sample count exceeds both its PCM size and its data.
  auto music = gamedata::EncodeViriMusic(gamedata::SynthesizeTone(1, 8000, 100, 200, 5000));
  ASSERT_TRUE(music);
  Bytes m = *music;
  const uint32_t many = 1000000;
  std::memcpy(m.data() + 16, &many, 4);
  m.resize(m.size() - 50);
  const auto d = DecodeViriWhole(m);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pcm.size(), 200u);
  EXPECT_FALSE(DecodeViriWhole(Bytes(47, 0)));
}

double RmsDbfs(const gamedata::PcmSound& s) {
  double sum = 0;
  for (const int16_t v : s.samples) sum += static_cast<double>(v) * v;
  return 20 * std::log10(std::sqrt(sum / static_cast<double>(s.samples.size())) / 32768);
}

// A tone, a voice and a sine amplitude made at one level measure at that level; a level the
// peak cannot reach stops short of clipping; silence stays silent.
TEST(SoundLevels, SoundsMadeAtOneLevelMeasureTheSame) {
  auto tone = gamedata::SynthesizeTone(2, 44100, 44100, 220, 8000);
  auto voice = gamedata::SynthesizeVoice(44100, 5);
  for (gamedata::PcmSound* s : {&tone, &voice}) {
    gamedata::SetLevel(*s, -24);
    EXPECT_NEAR(RmsDbfs(*s), -24, 0.1);
  }
  EXPECT_NEAR(
      RmsDbfs(gamedata::SynthesizeTone(1, 44100, 44100, 330, gamedata::SineAmplitudeForLevel(-24))),
      -24, 0.1);
  gamedata::SetLevel(voice, 0);
  int peak = 0;
  for (const int16_t v : voice.samples) peak = std::max(peak, std::abs(int{v}));
  EXPECT_EQ(peak, 32767);
  gamedata::PcmSound silence{1, 8000, std::vector<int16_t>(100, 0)};
  gamedata::SetLevel(silence, -24);
  EXPECT_EQ(silence.samples, std::vector<int16_t>(100, 0));
}

TEST(WavFiles, ReadBackWhatWasWrittenAndRefuseOthers) {
  const auto tone = gamedata::SynthesizeTone(2, 11025, 100, 500, 3000);
  const auto back = gamedata::ReadWav(gamedata::WriteWav(tone));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->rate, 11025u);
  EXPECT_EQ(back->samples, tone.samples);
  Bytes bad = gamedata::WriteWav(tone);
  bad[22] = 3;  // three channels
  EXPECT_FALSE(gamedata::ReadWav(bad));
  EXPECT_FALSE(gamedata::ReadWav(Bytes(40, 0)));
}

}  // namespace
}  // namespace qrl
