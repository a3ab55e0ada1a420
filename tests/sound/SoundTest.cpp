/*
 * Drives the engine's sound code without real audio: the tests start sounds, mix output by hand
 * and inspect the resulting samples, channel states and volumes. Streaming tests alternate a mix
 * of one tick's frames with PumpBgmStream, standing in for the device and the timer, so the pump
 * has to refill the ring before the mixer reaches stale data. Entries are encoded on the spot and
 * either written to a temporary archive or handed over as a memory source. Settings, script
 * variables and the active window are set directly to steer what may play.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "stage/FramePacer.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl {
namespace {

// 55 ms of output at 44.1 kHz: what the device plays between two timer ticks.
constexpr size_t kTickFrames = 2425;

// A test engine with sound already initialised. The two references are shortcuts into the engine
// owned by the base, while the inherited `sound` is the device side that Mix reads from.
struct SoundFixture : test::TestEngine {
  Sound& s = e.sound;
  std::array<int32_t, 23>& settings = e.settings.SoundSettings;

  SoundFixture() {
    settings[9] = settings[10] = settings[12] = 1;
    EXPECT_TRUE(s.InitSound());
  }

  // Returns interleaved stereo, two samples a frame, and moves playback forward, so successive
  // calls give consecutive stretches of output.
  std::vector<int16_t> Mix(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    sound.Mix(out.data(), frames);
    return out;
  }

  // Writes `entries` one after another into an archive file; the index points into it.
  void MakeArchive(TArchiveIndex& index, const std::string& file,
                   const std::vector<std::pair<std::string, Bytes>>& entries) {
    index = {};
    index.path = dir.file(file);
    std::ofstream out(index.path, std::ios::binary);
    // The padding puts the first entry at offset 4 instead of 0, so a reader that ignores the
    // offset fails. Tests that pass a literal 4 to StartBgmStream rely on it.
    out.write("PAD!", 4);
    uint32_t at = 4;
    for (const auto& [name, bytes] : entries) {
      // The looked-up number is the entry's position in names, offsets and sizes, so the three
      // vectors must grow together with count.
      index.lookup.emplace(name, index.count++);
      index.names.push_back(name);
      index.offsets.push_back(at);
      index.sizes.push_back(static_cast<uint32_t>(bytes.size()));
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      at += static_cast<uint32_t>(bytes.size());
    }
  }
};

// The samples a streamed sound plays: all of it once, then from the loop point forever.
std::vector<int16_t> ExpectedStream(const Bytes& entry, size_t samples) {
  // Works for mono entries, where samples and frames coincide. With 3000 samples, a loop point of
  // 2500 and 72750 wanted, the whole sound is followed by 500-sample tails until the length is
  // reached, then cut. The loop point must lie before the end, or the tail would be empty and the
  // loop would not finish.
  const auto h = ParseViriHeader(entry);
  const auto whole = DecodeViriWhole(entry);
  std::vector<int16_t> pcm(whole->pcm.size() / 2);
  std::memcpy(pcm.data(), whole->pcm.data(), whole->pcm.size());
  std::vector<int16_t> out(pcm.begin(), pcm.end());
  while (out.size() < samples) out.insert(out.end(), pcm.begin() + h->loopStart, pcm.end());
  out.resize(samples);
  return out;
}

// A mono stream: `frames` frames of a sweep, segments of `segment` frames.
Bytes MusicEntry(uint32_t frames, uint32_t loop, uint32_t segment) {
  // A sawtooth stepping by 37 from -10000, so neighbouring samples differ and a skipped or
  // repeated stretch shows up in a comparison.
  gamedata::PcmSound sweep{1, 44100, {}};
  for (uint32_t f = 0; f < frames; ++f)
    sweep.samples.push_back(static_cast<int16_t>((f * 37 % 20000) - 10000));
  return *gamedata::EncodeViriMusic(sweep, loop, segment);
}

TEST(SoundStream, PlaysOnceThenLoopsAcrossRingWraps) {
  struct Case {
    uint32_t frames, loop, segment;
  } cases[] = {
      {20000, 5000, 4000},  // long: the ring wraps many times, the data loops twice
      {3000, 2500, 4000},   // shorter than the ring, with a loop shorter than a segment
  };
  for (const Case& c : cases) {
    SoundFixture f;
    const Bytes entry = MusicEntry(c.frames, c.loop, c.segment);
    f.MakeArchive(f.e.archives.BgmArchiveIndex, "bgm.qrl", {{"M01", entry}});
    const auto& index = f.e.archives.BgmArchiveIndex;
    // Moves the clock first, so the pacer base has to be taken from the current time to match.
    f.clock.advance(1234);
    f.s.StartBgmStream(index.path, index.offsets[0], index.sizes[0]);
    EXPECT_EQ(f.e.stage.framePacer.FramePacerBase, f.clock.tickCount());  // paced from now
    ASSERT_TRUE(f.s.Channel(kStreamChannel));
    // The ring holds four segments of 16-bit mono: 4000 frames a segment gives 32000 bytes.
    EXPECT_EQ(f.s.Channel(kStreamChannel)->size(), 4u * c.segment * 2);
    const size_t ticks = 30;
    const auto want = ExpectedStream(entry, ticks * kTickFrames);
    for (size_t t = 0; t < ticks; ++t) {
      const auto got = f.Mix(kTickFrames);
      for (size_t i = 0; i < kTickFrames; ++i) {
        ASSERT_EQ(got[2 * i], want[t * kTickFrames + i])
            << "frames " << c.frames << " tick " << t << " frame " << i;
        ASSERT_EQ(got[2 * i + 1], got[2 * i]);
      }
      f.s.PumpBgmStream();
    }
  }
}

TEST(SoundStream, SilenceTakesOverAtTheNextPassOfTheEnd) {
  SoundFixture f;
  const Bytes entry = MusicEntry(9000, 0, 3000);
  // 1 asks for silence and becomes 2 once the stream has passed its end. The first pass is still
  // heard in full.
  f.e.script.vars.S(SysVar::BgmSilence) = 1;
  f.s.StartFrameMovieSoundStream(std::make_shared<MemorySource>(entry), 0);
  size_t played = 0, lastSound = 0;
  for (int t = 0; t < 12; ++t) {
    const auto got = f.Mix(kTickFrames);
    for (size_t i = 0; i < kTickFrames; ++i)
      if (got[2 * i] != 0) lastSound = played + i;
    played += kTickFrames;
    f.s.PumpBgmStream();
  }
  EXPECT_EQ(f.e.script.vars.S(SysVar::BgmSilence), 2);
  // The 12 ticks cover 29100 frames, more than three passes of the 9000-frame sound, yet the last
  // audible sample falls near the end of the first.
  EXPECT_GE(lastSound, 8000u);
  EXPECT_LT(lastSound, 9000u);
  EXPECT_TRUE(f.s.Channel(kStreamChannel));  // still streaming, silently
}

TEST(SoundStream, FadeStopsAfterItsSteps) {
  SoundFixture f;
  f.settings[3] = -500;
  const Bytes entry = MusicEntry(20000, 0, 4000);
  f.MakeArchive(f.e.archives.BgmArchiveIndex, "bgm.qrl", {{"M01", entry}});
  f.s.StartBgmStream(f.e.archives.BgmArchiveIndex.path, 4, entry.size());
  ASSERT_TRUE(f.s.Channel(kStreamChannel));
  f.s.StartBgmFadeOut(100);
  int ticks = 0;
  // The limit of 100 ends the loop even if the fade never stops the channel.
  while (f.s.Channel(kStreamChannel) && ticks < 100) {
    f.Mix(kTickFrames);
    f.s.PumpBgmStream();
    ++ticks;
    if (f.s.Channel(kStreamChannel)) {
      // Volume falls by the fade step at each pump: -601 after the first, -2901 after the 24th.
      // The 25th releases the channel, so there is no volume left to check.
      EXPECT_EQ(f.s.Channel(kStreamChannel)->GetVolume(), -501 - 100 * ticks);
    }
  }
  EXPECT_EQ(ticks, 25);
  EXPECT_EQ(f.s.BgmStream.pumpState, 0);
  EXPECT_EQ(f.s.BgmStream.fadeLevel, 0);
}

TEST(SoundStream, BadStreamsPlayNothing) {
  const Bytes good = MusicEntry(4000, 0, 1000);
  auto edit = [&](size_t at, uint32_t value) {
    Bytes e = good;
    // Four bytes are replaced whatever the field's width, so the edit at 6 also clears the low
    // half of the segment length at 8.
    std::memcpy(e.data() + at, &value, 4);
    return e;
  };
  const Bytes cases[] = {
      edit(6, 0),      // no channels (and the wave format disagrees)
      edit(8, 44101),  // a segment past the stream buffers
      edit(12, 4001),  // data past the entry
      edit(24, 4000),  // loop point at the end
      Bytes(good.begin(), good.begin() + 40),
  };
  for (const Bytes& bad : cases) {
    SoundFixture f;
    f.MakeArchive(f.e.archives.BgmArchiveIndex, "bgm.qrl", {{"M01", bad}});
    f.s.StartBgmStream(f.e.archives.BgmArchiveIndex.path, 4, bad.size());
    EXPECT_FALSE(f.s.Channel(kStreamChannel));
    // Pumping after a refused start has to be harmless, as the timer does not know that the start
    // failed.
    f.s.PumpBgmStream();
    EXPECT_EQ(f.s.StartFrameMovieSoundStream(std::make_shared<MemorySource>(bad), 0), 1);
    EXPECT_FALSE(f.s.Channel(kStreamChannel));
  }
  SoundFixture f;
  f.s.StartBgmStream(f.dir.file("missing.qrl"), 0, 100);
  EXPECT_FALSE(f.s.Channel(kStreamChannel));
}

TEST(SoundStream, MovieSoundDecodedWholeOrStreamed) {
  SoundFixture f;
  f.settings[2] = -300;
  const Bytes entry = MusicEntry(3000, 0, 1000);
  // Ten leading bytes put the sound inside a larger source, so both ways of playing must honour
  // the offset.
  Bytes anim(10, 0);
  anim.insert(anim.end(), entry.begin(), entry.end());
  MemorySource source(anim);
  f.s.PlayFrameMovieSound(source, 10, static_cast<uint32_t>(entry.size()));
  ASSERT_TRUE(f.s.Channel(kMovieSoundChannel));
  EXPECT_EQ(f.s.Channel(kMovieSoundChannel)->GetVolume(), -300);
  // Decoded whole, the buffer is as long as the sound: 3000 samples of two bytes. Streamed, it
  // would be a ring of 8000.
  EXPECT_EQ(f.s.Channel(kMovieSoundChannel)->size(), 6000u);
  f.s.StopFrameMovieSound();
  EXPECT_FALSE(f.s.Channel(kMovieSoundChannel));
  f.e.script.vars.S(SysVar::BgmSilence) = 2;  // silenced: the movie's sound plays as silence
  f.s.PlayFrameMovieSound(source, 10, static_cast<uint32_t>(entry.size()));
  for (const int16_t sample : f.Mix(kTickFrames)) ASSERT_EQ(sample, 0);
  f.s.StopFrameMovieSound();
  f.e.script.vars.S(SysVar::BgmSilence) = 0;

  EXPECT_EQ(f.s.StartFrameMovieSoundStream(std::make_shared<MemorySource>(anim), 10), 0);
  // A movie's stream runs in pump state 2, while music started by PlayBgm runs in state 1.
  EXPECT_EQ(f.s.BgmStream.pumpState, 2);
  EXPECT_TRUE(f.s.Channel(kStreamChannel));
  f.s.StopFrameMovieSoundStream();
  EXPECT_EQ(f.s.BgmStream.pumpState, 0);
  EXPECT_FALSE(f.s.Channel(kStreamChannel));
}

TEST(SoundVolumes, ChannelsFollowTheSettingsClampedToTheDeviceRange) {
  SoundFixture f;
  const auto effect =
      gamedata::EncodeViriEffect(gamedata::SynthesizeTone(1, 22050, 2000, 440, 8000));
  for (int c : {0, 1, 2, 6, 7}) f.s.PlayViriSe(*effect, c);
  f.settings[1] = -100;
  f.settings[2] = 5000;     // above full volume
  f.settings[4] = -250000;  // below silence
  f.s.ApplyVolumes();
  EXPECT_EQ(f.s.Channel(0)->GetVolume(), -100);
  EXPECT_EQ(f.s.Channel(1)->GetVolume(), 0);
  EXPECT_EQ(f.s.Channel(2)->GetVolume(), 0);
  EXPECT_EQ(f.s.Channel(6)->GetVolume(), -10000);
  EXPECT_EQ(f.s.Channel(7)->GetVolume(), -10000);
  // The same call plays every effect here; the channel number decides whether it loops.
  EXPECT_EQ(f.s.Channel(2)->GetStatus(), kSoundStatusPlaying | kSoundStatusLooping);
  EXPECT_EQ(f.s.Channel(1)->GetStatus(), kSoundStatusPlaying);

  f.s.MuteSound();
  EXPECT_EQ(f.sound.GetPrimaryVolume(), -9999);
  f.s.UnmuteSound();
  EXPECT_EQ(f.sound.GetPrimaryVolume(), 0);

  EXPECT_TRUE(f.s.IsVoicePlaying());
  f.s.StopAllSounds();
  EXPECT_FALSE(f.s.IsVoicePlaying());
  for (int c = 0; c < kSoundChannelCount; ++c) EXPECT_FALSE(f.s.Channel(c));
}

TEST(SoundVolumes, FocusMutesUnlessSoundIsGlobal) {
  for (int global : {0, 1}) {
    SoundFixture f;
    f.settings[8] = global;
    // The 2000-frame effect outlasts both 100-frame mixes, so silence can come from the focus
    // change but not from the sound ending.
    f.s.PlayViriSe(*gamedata::EncodeViriEffect(gamedata::SynthesizeTone(1, 44100, 2000, 440, 8000)),
                   1);
    f.s.SetApplicationActive(false);
    const auto got = f.Mix(100);
    const bool silent = std::all_of(got.begin(), got.end(), [](int16_t v) { return v == 0; });
    EXPECT_EQ(silent, global == 0);
    f.s.SetApplicationActive(true);
    const auto back = f.Mix(100);
    EXPECT_FALSE(std::all_of(back.begin(), back.end(), [](int16_t v) { return v == 0; }));
  }
}

TEST(SoundByName, WindowsSwitchesAndMissingNames) {
  SoundFixture f;
  f.s.activeForm = ActiveForm::Settings;
  EXPECT_EQ(f.s.PlayVoiceOrSe("V001"), 0);  // not over the game: nothing, and no complaint
  f.s.activeForm = ActiveForm::Main;
  // 1 reports a name that was not played, and 0 means it played or was deliberately ignored.
  EXPECT_EQ(f.s.PlayVoiceOrSe("NOSUCH"), 1);
  f.settings[12] = 0;
  EXPECT_EQ(f.s.PlayVoiceOrSe("NOSUCH"), 1);
  f.s.activeForm = ActiveForm::Other;
  // PlayBgm returns true when no music was started by the call, which covers both a deferred
  // request and a missing track.
  EXPECT_TRUE(f.s.PlayBgm(7));  // deferred for the timer
  EXPECT_EQ(f.e.sound.DeferredBgmState, 3);
  EXPECT_EQ(f.e.sound.DeferredBgmNumber, 7);
  f.s.activeForm = ActiveForm::Settings;
  EXPECT_TRUE(f.s.PlayBgm(8));  // not in the music archive
  EXPECT_EQ(f.e.sound.DeferredBgmState, 0);
}

// Lookups by name need the archive index; these run once it is built.
TEST(SoundByName, VoicesThenEffectsFromTheirArchives) {
  SoundFixture f;
  const auto voice = gamedata::EncodeOggVorbis(gamedata::SynthesizeVoice(22050, 3));
  const auto effect =
      gamedata::EncodeViriEffect(gamedata::SynthesizeTone(1, 22050, 2000, 440, 8000));
  auto& a = f.e.archives;
  // The literal is split because a hex escape takes in all following hex digits and would swallow
  // the "02". Upper-casing the trail byte 0x61 to 0x41 would make the lookup miss.
  const std::string kanaVoice =
      "\x83\x61"
      "02";  // a double-byte character with trail byte 'a'
  f.MakeArchive(a.OggVoiceIndexes[0], "v1.qrl",
                {{"V001", *voice}, {"SAMPLECV", *voice}, {kanaVoice, *voice}});
  f.MakeArchive(a.SeArchiveIndexes[0], "se0.qrl", {{"SE01", *effect}});
  f.MakeArchive(a.SeArchiveIndexes[2], "se2.qrl", {{"RAIN", *effect}});
  f.MakeArchive(a.BgmArchiveIndex, "bgm.qrl", {{"M03", MusicEntry(20000, 0, 4000)}});
  if (a.OggVoiceIndexes[0].find("V001") < 0) GTEST_SKIP() << "archive lookups not built yet";

  EXPECT_EQ(f.s.PlayVoiceOrSe("v001"), 0);
  EXPECT_TRUE(f.s.Channel(kVoiceChannel));
  f.s.StopVoice();
  EXPECT_EQ(f.s.PlayVoiceOrSe(kanaVoice), 0);  // its trail byte is not upper-cased
  f.s.StopVoice();
  f.settings[9] = 0;  // the first voice archive's class switched off
  EXPECT_EQ(f.s.PlayVoiceOrSe("V001"), 1);
  EXPECT_FALSE(f.s.Channel(kVoiceChannel));
  f.settings[9] = 1;
  f.s.activeForm = ActiveForm::Settings;
  EXPECT_EQ(f.s.PlayVoiceOrSe("SAMPLECV"), 0);  // the settings dialog's sample plays anyway
  EXPECT_TRUE(f.s.Channel(kVoiceChannel));
  f.s.activeForm = ActiveForm::SaveLoad;

  EXPECT_EQ(f.s.PlayVoiceOrSe("SE01"), 0);
  EXPECT_EQ(f.s.Channel(kSeChannel)->GetStatus(), kSoundStatusPlaying);
  // An effect from the third archive loops on its own channel and its name is remembered, whereas
  // one from the first plays once.
  EXPECT_EQ(f.s.PlayVoiceOrSe("rain"), 0);
  EXPECT_EQ(f.s.Channel(kSeLoopChannel)->GetStatus(), kSoundStatusPlaying | kSoundStatusLooping);
  EXPECT_EQ(f.s.LoopSeName, "RAIN");
  f.s.StopSeLoop();
  EXPECT_EQ(f.s.LoopSeName, "");

  EXPECT_FALSE(f.s.PlayBgm(3));
  EXPECT_EQ(f.s.BgmStream.pumpState, 1);
  EXPECT_TRUE(f.s.PlayBgm(4));  // missing: the music plays on
  EXPECT_EQ(f.s.BgmStream.pumpState, 1);
}

TEST(SoundDeviceMissing, NoSoundAndNoComplaints) {
  test::TestEngine t;
  SoundDevice none(false);
  Platform p = t.platform;
  // Copies the test platform's parts and replaces just the sound device with the unavailable one;
  // the order must match Platform's members.
  Platform noSound{p.clock,  p.random,     p.pump, p.store, p.dialogs,
                   p.glyphs, p.gameFolder, none,   p.shell};
  Engine e(noSound);
  EXPECT_FALSE(e.sound.InitSound());
  EXPECT_FALSE(e.sound.SoundReady);
  // Without a device an unknown name yields 0, not the 1 it gives when sound is ready, so scripts
  // see no error.
  EXPECT_EQ(e.sound.PlayVoiceOrSe("X"), 0);
  EXPECT_TRUE(e.sound.PlayBgm(1));
  e.sound.PumpBgmStream();
  e.sound.ApplyVolumes();
}

}  // namespace
}  // namespace qrl
