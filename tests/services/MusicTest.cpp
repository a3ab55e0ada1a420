// The music switch: the requested and the playing number (S003, S005) and what the sound
// engine is asked to do, with music switched on and off.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "stage/sound/Sound.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl::test {
namespace {

// Drives ChangeBgm and RestartBgm against a small archive and compares the two script variables
// with the state of the stream. The fixture writes two encoded tones back to back into a file and
// fills the archive index by hand, so number 3 finds its music and number 7 finds none.
// SoundSettings[11] is the music switch, set before the call under test.
struct MusicFixture : TestEngine {
  MusicFixture() {
    e.settings.SoundSettings[11] = 1;
    EXPECT_TRUE(e.sound.InitSound());
    // A music archive holding M03 and M05: a quarter second of a tone each.
    TArchiveIndex& index = e.archives.BgmArchiveIndex;
    index.path = dir.file("zv_bgm.qrl");
    std::ofstream out(index.path, std::ios::binary);
    uint32_t at = 0;
    for (const char* name : {"M03", "M05"}) {
      const Bytes entry =
          *gamedata::EncodeViriMusic(gamedata::SynthesizeTone(1, 44100, 11025, 440, 8000));
      // The stored value is the entry's position, taken before count grows, so names, offsets and
      // sizes must be filled in the same order: M03 is 0 at offset 0, M05 is 1 and starts where
      // M03 ends.
      index.lookup.emplace(name, index.count++);
      index.names.emplace_back(name);
      index.offsets.push_back(at);
      index.sizes.push_back(static_cast<uint32_t>(entry.size()));
      out.write(reinterpret_cast<const char*>(entry.data()),
                static_cast<std::streamsize>(entry.size()));
      at += static_cast<uint32_t>(entry.size());
    }
  }
  const TBgmStream& stream() const { return e.sound.BgmStream; }
};

TEST(ChangeBgm, RequestedAndPlayingNumbersAndTheStream) {
  struct Case {
    const char* what;
    bool musicOn;
    std::vector<int32_t> calls;
    int32_t s003, s005;
    // The numbers and the stream can disagree: after -8 both numbers are 0 at once while the
    // stream still runs with fadeStep 8, and for 7 the playing number is 7 though nothing runs.
    int pumpState;
    int32_t fadeStep;
  };
  const Case cases[] = {
      {"a number starts its music", true, {3}, 3, 3, 1, 0},
      {"another number switches", true, {3, 5}, 5, 5, 1, 0},
      {"0 stops", true, {3, 0}, 0, 0, 0, 0},
      {"a negative number fades out at that speed", true, {3, -8}, 0, 0, 1, 8},
      {"a number not in the archive is still the one playing", true, {7}, 7, 7, 0, 0},
      {"music off only records the request", false, {3}, 3, 0, 0, 0},
      {"music off and a fade-out asked for: nothing plays", false, {-8}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusicFixture f;
    f.e.settings.SoundSettings[11] = c.musicOn;
    for (int32_t n : c.calls) f.e.script.sounds.ChangeBgm(n);
    EXPECT_EQ(f.e.script.vars.S(SysVar::BgmRequested), c.s003);
    EXPECT_EQ(f.e.script.vars.S(SysVar::BgmPlaying), c.s005);
    EXPECT_EQ(f.stream().pumpState, c.pumpState);
    EXPECT_EQ(f.stream().fadeStep, c.fadeStep);
  }
}

TEST(ChangeBgm, TheSameNumberTwiceStartsTheMusicOnce) {
  MusicFixture f;
  f.e.script.sounds.ChangeBgm(3);
  for (int i = 0; i < 4; ++i) f.e.sound.PumpBgmStream();
  const uint64_t played = f.stream().readPosition;
  // The position must have moved first, or the equality below would also hold for music started
  // anew.
  ASSERT_GT(played, 0u);
  f.e.script.sounds.ChangeBgm(3);
  EXPECT_EQ(f.stream().readPosition, played);  // not started again from its beginning
  EXPECT_EQ(f.stream().pumpState, 1);
}

TEST(ChangeBgm, SwitchingMusicOffStopsWhatPlaysAndRestartPlaysTheRequestAgain) {
  MusicFixture f;
  ScriptRuntime& s = f.e.script;
  s.sounds.ChangeBgm(3);
  f.e.settings.SoundSettings[11] = 0;
  // With the switch off this stops the stream and clears the playing number but keeps the request,
  // which the second RestartBgm needs to know what to start.
  s.sounds.RestartBgm();
  EXPECT_EQ(f.stream().pumpState, 0);
  EXPECT_EQ(s.vars.S(SysVar::BgmRequested), 3);
  EXPECT_EQ(s.vars.S(SysVar::BgmPlaying), 0);

  f.e.settings.SoundSettings[11] = 1;
  s.sounds.RestartBgm();
  EXPECT_EQ(f.stream().pumpState, 1);
  EXPECT_EQ(s.vars.S(SysVar::BgmRequested), 3);
  EXPECT_EQ(s.vars.S(SysVar::BgmPlaying), 3);
}

}  // namespace
}  // namespace qrl::test
