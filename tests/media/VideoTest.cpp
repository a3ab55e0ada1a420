// Videos of the "movie " command: start, the timer's countdown and end, the stop by click,
// sound through the mixer, damaged and missing files, names outside the game folder, and a
// system without the FFmpeg libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Ffmpeg.h"
#include "platform/Files.h"
#include "platform/MediaPlayer.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/Stage.h"
#include "stage/Video.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/VideoEncoder.h"

namespace qrl::test {
namespace {

constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kGrey{90, 90, 90};
constexpr Bgr kWhite{255, 255, 255};

// Codec loss allowed: each channel within `tolerance`.
bool Near(Bgr a, Bgr b, int tolerance = 40) {
  return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.r - b.r) <= tolerance;
}

// `n` pictures at 25 a second: the first third red, the second green, the rest blue.
gamedata::VideoSpec ThreeColours(int n) {
  gamedata::VideoSpec spec;
  for (int i = 0; i < n; ++i)
    spec.frames.push_back(i < n / 3 ? kRed : i < 2 * n / 3 ? kGreen : kBlue);
  return spec;
}

Bytes BytesOf(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

int16_t Loudest(SoundDevice& device, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  device.Mix(out.data(), frames);
  int16_t peak = 0;
  for (int16_t s : out) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  return peak;
}

struct VideoTest : ::testing::Test, TestEngine {
  std::vector<Bgr> presented;  // the centre of every present

  VideoTest() {
    e.PB.picture().fill(kGrey);  // the paint box shows the screen picture
    e.stage.ScreenImage.fill(kGrey);
    OnPresent([this](const Bitmap& b) { presented.push_back(b.pixel(400, 300)); });
  }
  std::string game(const std::string& name) const { return files::Join(platform.gameFolder, name); }
  // One timer tick's video step, 55 ms after the last.
  bool Tick() {
    clock.advance(55);
    return e.stage.video.VideoTimerStep();
  }
  // Ticks until the video is down; the count of ticks, or -1 when it stays up.
  int TicksUntilEnd(int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (e.stage.video.VideoTag == 0) return i;
    }
    return -1;
  }
};

TEST_F(VideoTest, PlaysFromFirstToLastPictureThenGivesTheScreenBack) {
  ASSERT_TRUE(gamedata::EncodeVideo(game("OP.MPG"), ThreeColours(15)));  // 600 ms
  e.stage.video.PlayMovie("op.mpg");

  EXPECT_EQ(e.stage.video.VideoTag, 20);
  EXPECT_EQ(e.run.inputLock.Depth(), 1);
  EXPECT_TRUE(e.stage.video.Panel2Visible);
  ASSERT_FALSE(presented.empty());
  EXPECT_TRUE(Near(presented.front(), kRed));
  EXPECT_TRUE(Near(e.PB.picture().pixel(0, 0), kRed));  // scaled to fill 800x600
  EXPECT_TRUE(Near(e.PB.picture().pixel(799, 599), kRed));

  // The end of play waits for the countdown: 19 ticks, and the 20th ends it.
  e.run.EnterSystemScreen();
  for (int i = 0; i < 19; ++i) EXPECT_TRUE(Tick());
  EXPECT_EQ(e.stage.video.VideoTag, 1);
  ASSERT_NE(e.stage.video.MPCD, nullptr);
  EXPECT_EQ(e.stage.video.MPCD->Mode(), mpStopped);
  EXPECT_EQ(e.run.inputLock.Depth(), 1);
  const std::vector<Bgr> during = presented;
  // The script goes on meanwhile: what it draws on the screen shows once the video is down.
  e.stage.ScreenImage.fillRect({0, 0, 10, 10}, kWhite);
  EXPECT_TRUE(Tick());

  EXPECT_TRUE(std::any_of(during.begin(), during.end(), [](Bgr c) { return Near(c, kGreen); }));
  EXPECT_TRUE(Near(during.back(), kBlue));
  EXPECT_EQ(e.stage.video.VideoTag, 0);
  EXPECT_FALSE(e.stage.video.Panel2Visible);
  EXPECT_EQ(e.stage.video.MPCD, nullptr);
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  EXPECT_FALSE(e.run.SystemScreenUp());
  EXPECT_EQ(e.PB.picture().pixel(400, 300), kGrey);  // the screen picture again
  EXPECT_EQ(e.PB.picture().pixel(5, 5), kWhite);
  EXPECT_EQ(presented.back(), kGrey);
  EXPECT_FALSE(Tick());  // the tick goes on past the video step again
}

// The story waits at a video: the lines after it run once it is down. The save dialog opened
// meanwhile holds the story while it is open, also when the video ends under it.
TEST_F(VideoTest, TheStoryWaitsAtTheVideoAndUnderTheSaveDialog) {
  ASSERT_TRUE(gamedata::EncodeVideo(game("op.mpg"), ThreeColours(15)));
  const std::string_view movieLine = "@movie op.mpg";
  const std::string lines =
      std::string(movieLine) + '\0' + "@go after" + '\0' + ":after" + '\0' + "!V001=1" + '\0';
  TScriptBuffer& script = e.archives.ScriptText;
  std::copy(lines.begin(), lines.end(), script.text.begin());
  script.length = static_cast<uint32_t>(lines.size());
  script.position = 0;
  e.script.interpreter.FetchNextLine = 1;
  RecordingWindowHost host;
  e.window = &host;
  e.run.ResumeInterpreter();

  e.loop.AppIdle();
  EXPECT_TRUE(e.stage.video.Panel2Visible);
  EXPECT_EQ(script.position, movieLine.size() + 1);
  EXPECT_EQ(e.script.vars.V(1), 0);

  host.onSlotDialog = [&](int) {
    EXPECT_GT(TicksUntilEnd(), 0);
    for (int pass = 0; pass < 5; ++pass) e.loop.AppIdle();
    EXPECT_EQ(script.position, movieLine.size() + 1);
    EXPECT_EQ(e.script.vars.V(1), 0);
  };
  e.screens.saveSlots.OpenSaveLoadDialog(1);
  e.loop.AppIdle();
  EXPECT_EQ(e.script.vars.V(1), 1);
}

TEST_F(VideoTest, PicturesKeepToTheClock) {
  ASSERT_TRUE(gamedata::EncodeVideo(game("op.mpg"), ThreeColours(15)));
  MediaPlayer player(clock, sound);
  ASSERT_TRUE(player.Open(game("op.mpg")));
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Play();
  ASSERT_TRUE(player.step());
  EXPECT_TRUE(Near(player.frame().pixel(10, 10), kRed));
  EXPECT_FALSE(player.step());  // nothing new is due without time passing

  clock.advance(230);  // picture 5 (green) is due at 200 ms, picture 6 at 240 ms
  ASSERT_TRUE(player.step());
  EXPECT_TRUE(Near(player.frame().pixel(10, 10), kGreen));
  const int before = player.framesShown();
  clock.advance(1000);  // late: only the newest picture due is shown
  ASSERT_TRUE(player.step());
  EXPECT_TRUE(Near(player.frame().pixel(10, 10), kBlue));
  EXPECT_EQ(player.framesShown(), before + 1);
  EXPECT_EQ(player.Mode(), mpStopped);  // at its end
}

TEST_F(VideoTest, ClickStopsItOnlyAfterTheCountdown) {
  ASSERT_TRUE(gamedata::EncodeVideo(game("long.mpg"), ThreeColours(150)));  // 6 s
  e.settings.FullScreenActive = 1;
  e.stage.video.PlayMovie("long.mpg");
  ASSERT_EQ(e.stage.video.VideoTag, 20);

  for (int i = 0; i < 19; ++i) {
    EXPECT_TRUE(e.stage.video.VideoInput());  // taken, but too early to stop
    Tick();
  }
  EXPECT_TRUE(e.stage.video.VideoPlaying());
  Tick();  // Tag 1 and still playing: the timer leaves it alone
  Tick();
  EXPECT_EQ(e.stage.video.VideoTag, 1);
  ASSERT_NE(e.stage.video.MPCD, nullptr);
  EXPECT_TRUE(e.stage.video.MPCD->playing());

  EXPECT_TRUE(e.stage.video.VideoInput());
  EXPECT_EQ(e.stage.video.VideoTag, 0);
  EXPECT_EQ(e.stage.video.MPCD, nullptr);
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  EXPECT_EQ(e.PB.picture().pixel(400, 300), kGrey);
  EXPECT_FALSE(e.stage.video.VideoInput());  // input goes back to the game
}

TEST_F(VideoTest, SoundGoesThroughTheMixerUntilTheStop) {
  ASSERT_TRUE(gamedata::EncodeVideo(game("long.mpg"), ThreeColours(150)));
  e.stage.video.PlayMovie("long.mpg");
  EXPECT_GT(Loudest(sound, 4410), 4000);  // the tone, 8000 at full scale
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_GT(Loudest(sound, 4410), 4000);
  e.stage.video.Panel2Click();
  EXPECT_EQ(Loudest(sound, 4410), 0);
}

TEST_F(VideoTest, PlaysWithoutSoundDevice) {
  SoundDevice none(false);
  ASSERT_TRUE(gamedata::EncodeVideo(game("op.mpg"), ThreeColours(15)));
  MediaPlayer player(clock, none);
  ASSERT_TRUE(player.Open(game("op.mpg")));
  player.Play();
  EXPECT_TRUE(player.step());
  clock.advance(700);
  player.step();
  EXPECT_EQ(player.Mode(), mpStopped);
}

TEST_F(VideoTest, FilesThatDoNotPlayEndAtOnce) {
  ASSERT_TRUE(gamedata::EncodeVideo(game("op.mpg"), ThreeColours(15)));
  const Bytes good = *files::ReadAll(game("op.mpg"), files::kAnySize);
  Bytes noise(20000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 % 251);
  Bytes headerOnly(good.begin(), good.begin() + 40);
  Bytes wrecked = good;
  for (size_t i = 100; i < wrecked.size(); i += 3) wrecked[i] ^= 0x5A;
  ASSERT_TRUE(files::WriteAtomic(game("noise.mpg"), noise));
  ASSERT_TRUE(files::WriteAtomic(game("empty.mpg"), Bytes{}));
  ASSERT_TRUE(files::WriteAtomic(game("header.mpg"), headerOnly));
  ASSERT_TRUE(files::WriteAtomic(game("text.mpg"), Bytes{'h', 'e', 'l', 'l', 'o'}));
  ASSERT_TRUE(files::WriteAtomic(game("wrecked.mpg"), wrecked));

  for (const char* name : {"noise.mpg", "empty.mpg", "header.mpg", "text.mpg", "wrecked.mpg"}) {
    SCOPED_TRACE(name);
    e.run.inputLock.Lock();
    const int presents = e.PB.presentCount();
    e.stage.video.PlayMovie(name);
    if (e.stage.video.VideoTag != 0) {
      // Whatever of it decodes plays out; it never hangs the loop.
      EXPECT_GT(TicksUntilEnd(), 0);
    } else {
      EXPECT_EQ(e.PB.presentCount(), presents);
    }
    EXPECT_EQ(e.run.inputLock.Depth(), 0);
    EXPECT_EQ(e.stage.video.MPCD, nullptr);
  }

  // A file that is not there: nothing at all happens.
  e.run.inputLock.Lock();
  e.stage.video.PlayMovie("missing.mpg");
  EXPECT_EQ(e.run.inputLock.Depth(), 1);
  EXPECT_EQ(e.stage.video.VideoTag, 0);
}

TEST_F(VideoTest, HalfAFilePlaysWhatItHolds) {
  ASSERT_TRUE(gamedata::EncodeVideo(game("op.mpg"), ThreeColours(60)));
  const Bytes good = *files::ReadAll(game("op.mpg"), files::kAnySize);
  ASSERT_TRUE(
      files::WriteAtomic(game("half.mpg"), Bytes(good.begin(), good.begin() + good.size() / 2)));
  e.stage.video.PlayMovie("half.mpg");
  ASSERT_NE(e.stage.video.VideoTag, 0);
  EXPECT_TRUE(Near(presented.front(), kRed));
  EXPECT_GT(TicksUntilEnd(), 0);
}

TEST_F(VideoTest, OnlyFilesInsideTheGameFolderPlay) {
  std::filesystem::create_directories(game("Movie"));
  ASSERT_TRUE(gamedata::EncodeVideo(game("Movie/Op.mpg"), ThreeColours(3)));
  ASSERT_TRUE(gamedata::EncodeVideo(game("\xE8\xA1\xA8.mpg"), ThreeColours(3)));  // UTF-8 on disk
  ASSERT_TRUE(gamedata::EncodeVideo(dir.file("outside.mpg"), ThreeColours(3)));

  const struct {
    std::string name;
    bool plays;
  } cases[] = {
      {"movie\\OP.MPG", true},    {"MOVIE/op.mpg", true},
      {"\x95\x5C.mpg", true},  // its second byte is 0x5C, not a folder separator
      {"../outside.mpg", false},  {"movie/../../outside.mpg", false},
      {"..\\outside.mpg", false}, {dir.file("outside.mpg"), false},
      {"/movie/op.mpg", false},   {"./movie/op.mpg", false},
      {"movie", false},           {"", false},
      {"list.mpg", false},        {"play.mpg", false},
  };
  // Lists that would make the player read other files are not videos.
  const std::string outside = dir.file("outside.mpg");
  ASSERT_TRUE(files::WriteAtomic(game("list.mpg"),
                                 BytesOf("ffconcat version 1.0\nfile '" + outside + "'\n")));
  ASSERT_TRUE(files::WriteAtomic(
      game("play.mpg"),
      BytesOf("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n../outside.mpg\n#EXT-X-ENDLIST\n")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e.stage.video.PlayMovie(c.name);
    EXPECT_EQ(e.stage.video.VideoTag != 0, c.plays);
    if (c.plays) {
      EXPECT_GT(TicksUntilEnd(), 0);
    }
  }
}

// A window whose players find no FFmpeg libraries, as on a system that lacks them.
struct NoFfmpegHost : Host {
  std::unique_ptr<MediaPlayer> MakeMediaPlayer(Clock& clock, SoundDevice& sound) override {
    return std::make_unique<MediaPlayer>(clock, sound,
                                         []() -> const ff::Library* { return nullptr; });
  }
};

TEST_F(VideoTest, WithoutTheLibrariesNoMoviePlaysAndTheGameGoesOn) {
  const ff::LibraryNames compiled = ff::CompiledLibraryNames();
  EXPECT_EQ(compiled.format, "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR));
  EXPECT_NE(ff::Library::Load(compiled), nullptr);
  // Any one library missing, or one that lacks the functions looked up in it.
  for (std::string ff::LibraryNames::*slot :
       {&ff::LibraryNames::format, &ff::LibraryNames::codec, &ff::LibraryNames::util,
        &ff::LibraryNames::scale, &ff::LibraryNames::resample}) {
    for (const char* standIn : {"libqrl-not-there.so.1", "libm.so.6"}) {
      SCOPED_TRACE(standIn);
      ff::LibraryNames names = compiled;
      names.*slot = standIn;
      EXPECT_EQ(ff::Library::Load(names), nullptr);
    }
  }

  // The movie is passed over as one that does not open.
  NoFfmpegHost host;
  e.window = &host;
  ASSERT_TRUE(gamedata::EncodeVideo(game("op.mpg"), ThreeColours(15)));
  e.run.inputLock.Lock();
  const int presents = e.PB.presentCount();
  e.stage.video.PlayMovie("op.mpg");
  EXPECT_EQ(e.stage.video.VideoTag, 0);
  EXPECT_EQ(e.stage.video.MPCD, nullptr);
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  EXPECT_EQ(e.PB.presentCount(), presents);
}

}  // namespace
}  // namespace qrl::test
