#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "stage/sound/OggVoice.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl {
namespace {

TEST(OggVoice, DecodesAFixtureMadeByTheEncoder) {
  for (uint16_t channels : {1, 2}) {
    const auto tone = gamedata::SynthesizeTone(channels, 22050, 11025, 440, 10000);
    const auto ogg = gamedata::EncodeOggVorbis(tone);
    ASSERT_TRUE(ogg);
    const auto d = DecodeOggVoice(*ogg);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->format.channels, channels);
    EXPECT_EQ(d->format.samplesPerSec, 22050u);
    // Every frame comes back (a tone has no silence to trim), close to the source.
    ASSERT_EQ(d->pcm.size(), tone.samples.size() * 2);
    double err = 0;
    for (size_t i = 0; i < tone.samples.size(); ++i) {
      int16_t v;
      std::memcpy(&v, d->pcm.data() + 2 * i, 2);
      err += std::pow(v - tone.samples[i], 2);
    }
    EXPECT_LT(std::sqrt(err / static_cast<double>(tone.samples.size())), 1000);
  }
}

TEST(OggVoice, RefusedEntriesPlayNothing) {
  EXPECT_FALSE(DecodeOggVoice({}));
  EXPECT_FALSE(DecodeOggVoice(Bytes(1000, 0x55)));
  const auto ogg = gamedata::EncodeOggVorbis(gamedata::SynthesizeTone(1, 8000, 4000, 300, 8000));
  ASSERT_TRUE(ogg);
  // Cut anywhere: refused or decoded, never more than the stream says.
  for (size_t cut : {size_t{30}, ogg->size() / 3, ogg->size() / 2, ogg->size() - 1}) {
    const auto d = DecodeOggVoice(std::span<const uint8_t>(ogg->data(), cut));
    if (d) {
      EXPECT_LE(d->pcm.size(), 4000u * 2) << cut;
    }
  }
}

TEST(OggVoice, MemoryCallbacksBehaveLikeAFile) {
  const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  OggMemStream s{data, sizeof data, 0};
  uint8_t buf[8];
  EXPECT_EQ(OggMemRead(buf, 4, 2, &s), 2u);
  EXPECT_EQ(OggMemRead(buf, 4, 2, &s), 0u);  // two bytes left: no whole item
  EXPECT_EQ(OggMemSeek(&s, -3, SEEK_END), 0);
  EXPECT_EQ(OggMemTell(&s), 7);
  EXPECT_EQ(OggMemRead(buf, 1, 8, &s), 3u);
  EXPECT_EQ(OggMemSeek(&s, 1, SEEK_END), -1);
  EXPECT_EQ(OggMemSeek(&s, -1, SEEK_SET), -1);
  EXPECT_EQ(OggMemSeek(&s, 2, SEEK_SET), 0);
  EXPECT_EQ(OggMemSeek(&s, 3, SEEK_CUR), 0);
  EXPECT_EQ(OggMemTell(&s), 5);
  EXPECT_EQ(OggMemClose(&s), 0);
}

TEST(OggVoice, TrailingSilenceIsTrimmedOnlyOnLongVoices) {
  struct Case {
    size_t size, zeros, expected;
  } cases[] = {
      {30000, 20000, 30000},  // short: untouched
      {40000, 8000, 32000},   // long: the zero groups go
      {40000, 30000, 20000},  // but never below half
      {40002, 3, 40002},      // a partial zero group stays
  };
  for (const Case& c : cases) {
    Bytes pcm(c.size, 1);
    std::fill(pcm.end() - static_cast<long>(c.zeros), pcm.end(), 0);
    EXPECT_EQ(TrimmedVoiceLength(pcm.data(), pcm.size()), c.expected) << c.size << " " << c.zeros;
  }
}

}  // namespace
}  // namespace qrl
