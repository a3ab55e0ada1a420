/*
 * Builds small frame movies in memory, packs them into an archive and plays them on a clock the
 * tests control, checking what reaches the screen and when. The fixture's Install writes the
 * archive, loads its index and starts recording presents; a test then calls a player and compares
 * the recorded list. A play call returns only when the movie is over, so stalls, clicks and closes
 * are set up beforehand as pump hooks that run in the middle of it. The argument parser and the
 * enlarging function are tested directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "stage/FrameMovie.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/FrameMovieWriter.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl {
namespace {

using gamedata::MovieFrame;
using gamedata::MovieRecord;

// Frame i is a solid 8 x 8 picture whose blue holds 10 * (i + 1), so a shown frame names itself.
Bgr FrameColor(int i) {
  // The cast wraps from frame 25 on (260 becomes 4), but no two of the first 64 frames share a
  // blue value, which is the range Install searches.
  return {static_cast<uint8_t>(10 * (i + 1)), 50, 60};
}
Bytes FramePicture(int i, int w = 8, int h = 8) {
  Bitmap b(w, h);
  b.fill(FrameColor(i));
  return gamedata::EncodePicture(b);
}
// Kind 0 is a whole picture, kind 1 a patch placed 2 pixels in from the movie's corner, and kind 2
// carries no picture and keeps what the frame before it left.
MovieRecord Movie(const std::vector<int16_t>& kinds, int32_t period = 40) {
  MovieRecord r;
  r.period = period;
  r.width = r.height = 8;
  for (size_t i = 0; i < kinds.size(); ++i) {
    MovieFrame f{kinds[i], 0, 0, kinds[i] == 2 ? Bytes{} : FramePicture(static_cast<int>(i))};
    if (kinds[i] == 1) f.x = 2, f.y = 2;
    r.frames.push_back(f);
  }
  return r;
}

// One entry is recorded per present, not per frame: PlayFrameMovie presents once more when the
// last frame's time is up, so four frames give five entries.
struct Shown {
  uint32_t at;  // ms after the movie started
  int frame;    // which frame's colour is at the watched point, -1 for none
  bool operator==(const Shown&) const = default;
};

// The default watched point (12, 22) lies 2 pixels inside a movie played at (10, 20), so both
// whole pictures and patches cover it.
struct MovieTest : ::testing::Test, test::TestEngine {
  std::vector<Shown> shown;
  int watchX = 12, watchY = 22;
  uint32_t start = 0;

  // The start time is taken here and not at the play call, so the clock must not move between the
  // two. The entry is stored as "OP" while the tests ask for "op" or "Op", so the lookup has to
  // ignore case.
  void Install(const Bytes& entry, const std::string& name = "OP") {
    const std::string path = files::Join(platform.gameFolder, "zv_anim.qrl");
    gamedata::WriteFile(path, gamedata::WriteArchive(IndexLayout::Resource, {{name, entry}}));
    e.archives.AnimArchiveIndex = *ReadArchiveIndex(path, IndexLayout::Resource);
    start = clock.tickCount();
    OnPresent([this](const Bitmap& b) {
      const Bgr c = b.pixel(watchX, watchY);
      int frame = -1;
      for (int i = 0; i < 64; ++i)
        if (c == FrameColor(i)) frame = i;
      shown.push_back({clock.tickCount() - start, frame});
    });
  }
  // Runs the pump hook `f` on the pump call numbered `n` (from 1).
  void OnPump(int n, std::function<void()> f) {
    // The pump count runs on from one play to the next, so a test that plays several movies sets
    // it back to 0 first; otherwise call n would already be past and the hook would not fire.
    pump.hook = [this, n, f] {
      if (pump.pumps == n) f();
    };
  }
};

TEST_F(MovieTest, FramesOnTimeAreShownAtTheirTimesAndTheLastOneStays) {
  Install(gamedata::WriteFrameMovie(Movie({0, 0, 0, 0})));
  e.stage.frameMovie.PlayFrameMovie("op,10,20,0", 0);
  const std::vector<Shown> want{{0, 0}, {40, 1}, {80, 2}, {120, 3}, {160, 3}};
  EXPECT_EQ(shown, want);
  EXPECT_EQ(e.stage.ScreenImage.pixel(12, 22), FrameColor(3));
  // The player has to give back what it took for the movie: the input lock, the running and system
  // screen flags, and the menu item.
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  EXPECT_FALSE(e.run.AnimationRunning());
  EXPECT_FALSE(e.run.SystemScreenUp());
  EXPECT_TRUE(e.run.Menus.IsEnabled(MenuItem::N12));
}

// In the first case frame 4 has no picture of its own and shows whole frame 3, although frame 3
// was dropped. In the second, frame 4 is a patch on a base that was never drawn, so nothing
// appears until whole frame 5 at 200 ms. In the third the patch itself is dropped, and the frame
// repeating it stays hidden too.
TEST_F(MovieTest, LateFramesAreDroppedPatchesAfterADropAreNotDrawnAndTheWalkCatchesUp) {
  struct Case {
    std::vector<int16_t> kinds;
    std::vector<Shown> want;
  };
  // A 100 ms stall after frame 1: frames 2 and 3 are dropped and frame 4 is due at 160.
  const Case cases[] = {
      {{0, 0, 0, 0, 2, 0}, {{0, 0}, {40, 1}, {160, 3}, {200, 5}, {240, 5}}},
      {{0, 0, 0, 0, 1, 0}, {{0, 0}, {40, 1}, {200, 5}, {240, 5}}},
      {{0, 0, 0, 1, 2, 0}, {{0, 0}, {40, 1}, {200, 5}, {240, 5}}},
  };
  for (const Case& c : cases) {
    shown.clear();
    pump.pumps = 0;
    watchX = 10, watchY = 20;  // a patch lands at (12, 22) and does not cover this point
    Install(gamedata::WriteFrameMovie(Movie(c.kinds)));
    OnPump(3, [this] { clock.advance(100); });  // a frame of 40 ms pumps twice
    e.stage.frameMovie.PlayFrameMovie("op,10,20,0", 0);
    EXPECT_EQ(shown, c.want);
  }
}

TEST_F(MovieTest, AClickCutsASkippableMovieOnly) {
  for (const char* skippable : {"1", "0"}) {
    shown.clear();
    pump.pumps = 0;
    e.script.vars.S(SysVar::MovieCutByClick) = 0;
    Install(gamedata::WriteFrameMovie(Movie({0, 0, 0, 0, 0, 0})));
    // Frame 0 takes pumps 1 and 2, so the click arrives while frame 1 is up. A cut leaves three
    // presents: frames 0 and 1, then the last frame. Uncut, six frames and the closing present
    // make seven.
    OnPump(3, [this] { e.loop.PBMouseDown(Loop::MouseButton::Left, 100, 100); });
    e.stage.frameMovie.PlayFrameMovie(std::string("op,10,20,") + skippable, 0);
    const bool cut = std::string(skippable) == "1";
    EXPECT_EQ(e.script.vars.S(SysVar::MovieCutByClick), cut ? 1 : 0);
    // After the cut the last frame is shown at once and stays on the screen.
    EXPECT_EQ(shown.size(), cut ? 3u : 7u);
    EXPECT_EQ(shown.back().frame, 5);
    EXPECT_EQ(e.stage.ScreenImage.pixel(12, 22), FrameColor(5));
    EXPECT_EQ(e.run.inputLock.Depth(), 0);
  }
}

TEST_F(MovieTest, ACloseOfTheWindowEndsEvenAMovieThatMayNotBeCut) {
  Install(gamedata::WriteFrameMovie(Movie({0, 0, 0, 0, 0, 0})));
  bool refused = false;
  // The close is refused while the movie runs, but it still ends the movie, even with skippable 0.
  // It does not count as a click, so MovieCutByClick stays 0.
  OnPump(3, [this, &refused] { refused = !e.loop.FormCloseQuery(); });
  e.stage.frameMovie.PlayFrameMovie("op,10,20,0", 0);
  EXPECT_TRUE(refused);  // the next close asks
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown.back().frame, 5);
  EXPECT_EQ(e.script.vars.S(SysVar::MovieCutByClick), 0);
}

TEST_F(MovieTest, JpegFramesPlayAndAFrameThatDoesNotDecodeIsSkipped) {
  MovieRecord r = Movie({0, 0, 0});
  Bitmap b(16, 16);
  b.fill({200, 200, 200});
  // This picture is 16 x 16 although the record says 8 x 8, and it is drawn at its own size,
  // covering (10, 20) to (25, 35). Its grey matches no frame colour, so its present is recorded as
  // -1.
  r.frames[0].picture = gamedata::EncodeJpeg(b, 95);
  r.frames[1].picture = {0xFF, 0xD8, 0x00, 0x01};  // a broken JPEG
  Install(gamedata::WriteFrameMovie(r));
  e.stage.frameMovie.PlayFrameMovie("op,10,20,0", 0);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].at, 0u);
  EXPECT_EQ(shown[1], (Shown{80, 2}));
  // The JPEG's corner outside the last frame stays on the screen too.
  EXPECT_NEAR(e.stage.ScreenImage.pixel(24, 34).g, 200, 3);
}

TEST_F(MovieTest, HostileRecordsPlayAsMissingMovies) {
  const Bytes good = gamedata::WriteFrameMovie(Movie({0, 1, 2}));
  // The tables follow one another: 6 bytes per frame, then a 4-byte offset per frame, then a
  // 4-byte size per frame. Adding 4 to either of the last two therefore reaches frame 1.
  const size_t n = 3, offsets = gamedata::kMovieTablesAt + 6 * n, sizes = offsets + 4 * n;
  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Damage table[] = {
      {"no frames", gamedata::kMovieCountAt, 0},
      {"negative count", gamedata::kMovieCountAt, 0xFFFFFFFF},
      {"count past the tables", gamedata::kMovieCountAt, 0x7FFFFFFF},
      {"count one too many", gamedata::kMovieCountAt, 400},
      {"period 0", gamedata::kMoviePeriodAt, 0},
      {"negative period", gamedata::kMoviePeriodAt, 0x80000000},
      {"endless period", gamedata::kMoviePeriodAt, 100000000},
      {"unknown kind", gamedata::kMovieTablesAt, 7},
      {"negative kind", gamedata::kMovieTablesAt, 0xFFFF},
      {"picture past the end", offsets, 0x00FFFFFF},
      {"negative offset", offsets + 4, 0x80000000},
      {"negative size", sizes, 0xFFFFFFF0},
      {"offset and size wrap", sizes + 4, 0x7FFFFFFF},
      {"sound past the end", gamedata::kMovieSoundSizeAt, 5000000},
  };
  for (const Damage& d : table) {
    SCOPED_TRACE(d.what);
    Bytes bad = good;
    // A kind is 2 bytes wide and the other damaged fields 4, all little-endian. Writing 4 bytes at
    // the kind would spill into the next table value.
    const int bytes = d.at == gamedata::kMovieTablesAt ? 2 : 4;
    for (int i = 0; i < bytes; ++i) bad[d.at + i] = static_cast<uint8_t>(d.value >> (8 * i));
    EXPECT_FALSE(ParseFrameMovie(bad));
    shown.clear();
    Install(bad);
    const uint32_t before = clock.tickCount();
    e.stage.frameMovie.PlayFrameMovie("op,0,0,1", 0);
    e.stage.frameMovie.PlayScaledFrameMovie("op,0,0,1");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(clock.tickCount(), before);
    EXPECT_EQ(e.run.inputLock.Depth(), 0);
  }
  // The cuts start with an empty entry and stay below the full size. The intact record must parse
  // at the end, which shows that the damage caused the refusals.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    const Bytes truncated(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_FALSE(ParseFrameMovie(truncated)) << cut;
  }
  EXPECT_TRUE(ParseFrameMovie(good));
}

TEST_F(MovieTest, AMissingNamePlaysNothingAndANameAlonePlaysAtTheOrigin) {
  Install(gamedata::WriteFrameMovie(Movie({0})));
  e.stage.frameMovie.PlayFrameMovie("nothere,0,0,1", 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  watchX = watchY = 0;
  // With no further fields the position falls back to (0, 0), so the watched point moves there.
  e.stage.frameMovie.PlayFrameMovie("Op", 0);  // the name is also the skippable expression
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().frame, 0);
}

TEST_F(MovieTest, ASoundtrackOf4000000BytesIsStreamedAndASmallerOneDecodedWhole) {
  e.settings.SoundSettings[9] = e.settings.SoundSettings[10] = e.settings.SoundSettings[12] = 1;
  ASSERT_TRUE(e.sound.InitSound());
  const Bytes music =
      *gamedata::EncodeViriMusic(gamedata::SynthesizeTone(1, 22050, 4000, 440, 800));
  for (const uint32_t size : {4000000u, 3999999u}) {
    SCOPED_TRACE(size);
    shown.clear();
    MovieRecord r = Movie({0, 0, 0});
    r.soundtrack = music;
    // The padding brings the soundtrack to exactly the wanted size, one byte either side of the
    // switch from decoding whole to streaming.
    r.soundtrack.resize(size);  // the rest of the entry past the sound is padding
    Install(gamedata::WriteFrameMovie(r));
    bool streamed = false, whole = false;
    // Sampled on each pump because both states are cleared by the time the play call returns.
    pump.hook = [&] {
      streamed = e.sound.BgmStream.pumpState == 2;
      whole = e.sound.Channel(kMovieSoundChannel) != nullptr;
    };
    e.stage.frameMovie.PlayFrameMovie("op,0,0,0", 0);
    EXPECT_EQ(streamed, size == 4000000u);
    EXPECT_EQ(whole, size != 4000000u);
    // Both stop with the movie.
    EXPECT_EQ(e.sound.BgmStream.pumpState, 0);
    EXPECT_EQ(e.sound.Channel(kMovieSoundChannel), nullptr);
    EXPECT_EQ(shown.size(), 4u);
  }
}

// Commas and spaces both separate fields. "op,10" gives x, y and skippable all from "10", while
// "op" alone gives 0 for x and y because it holds no number. A number ends at its first other
// character ("1x5" is 1), "-3" becomes 0, and large values stop at 1000000.
TEST(FrameMovieArguments, MissingFieldsRepeatTheLastOne) {
  struct Case {
    const char* text;
    const char* name;
    int x, y;
    const char* skippable;
  };
  const Case cases[] = {
      {"op,10,20,1", "op", 10, 20, "1"},  {"op 10 20 S036", "op", 10, 20, "S036"},
      {"op,10", "op", 10, 10, "10"},      {"op", "op", 0, 0, "op"},
      {"op,1x5,-3,0", "op", 1, 0, "0"},   {"op,99999999999,2,0", "op", 1000000, 2, "0"},
      {"op,4,5\0,junk", "op", 4, 5, "5"},
  };
  for (const Case& c : cases) {
    const FrameMovieArguments a = ParseFrameMovieArguments(c.text);
    EXPECT_EQ(a.name, c.name) << c.text;
    EXPECT_EQ(a.x, c.x) << c.text;
    EXPECT_EQ(a.y, c.y) << c.text;
    EXPECT_EQ(a.skippable, c.skippable) << c.text;
  }
}

TEST(FrameMovieScale, DoublingAveragesHalvesAndRepeatsTheLastColumnsAndRows) {
  Bitmap src(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) src.setPixel(x, y, {static_cast<uint8_t>(3 + 2 * x + 8 * y), 0, 0});
  Bitmap dst(6, 6);
  // Each neighbour is halved before the sum, so odd values lose a bit: 3 and 5 give 1 + 2 = 3, not
  // 4. At the far edge columns 4 and 5 both copy column 3, whereas rows 4 and 5 copy rows 2 and 3
  // in turn.
  ScaleFrameDouble(src, dst);
  EXPECT_EQ(dst.pixel(0, 0).b, 3);
  EXPECT_EQ(dst.pixel(1, 0).b, 3);  // (3 >> 1) + (5 >> 1)
  EXPECT_EQ(dst.pixel(2, 0).b, 5);
  EXPECT_EQ(dst.pixel(4, 0), dst.pixel(3, 0));
  EXPECT_EQ(dst.pixel(5, 0), dst.pixel(3, 0));
  EXPECT_EQ(dst.pixel(0, 1).b, (3 >> 1) + (11 >> 1));
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(dst.pixel(x, 4), dst.pixel(x, 2));
    EXPECT_EQ(dst.pixel(x, 5), dst.pixel(x, 3));
  }
  Bitmap tiny(1, 1), out(2, 2);
  out.fill({9, 9, 9});
  ScaleFrameDouble(tiny, out);  // too small to enlarge: left alone
  EXPECT_EQ(out.pixel(1, 1), (Bgr{9, 9, 9}));
}

TEST(FrameMovieScale, A640By480FrameFills800By600) {
  Bitmap src(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      src.setPixel(x, y, {static_cast<uint8_t>(x % 2 ? 5 : 3), static_cast<uint8_t>(y), 0});
  Bitmap dst(1280, 960);
  dst.fill({1, 1, 1});
  // At this size four source pixels become five: source column c lands at c + c / 4, and the free
  // fifth is the mean of its neighbours, summed before halving. The last source column, 639, lands
  // at 798 and the last row, 479, at 598, so column 799 and row 599 are left untouched.
  ScaleFrameDouble(src, dst);
  EXPECT_EQ(dst.pixel(0, 0), src.pixel(0, 0));
  EXPECT_EQ(dst.pixel(4, 0).b, 4);  // (3 + 5) >> 1
  EXPECT_EQ(dst.pixel(5, 0), src.pixel(4, 0));
  EXPECT_EQ(dst.pixel(0, 5), src.pixel(0, 4));  // source row r at r + r / 4
  EXPECT_EQ(dst.pixel(0, 4).g, (3 + 4) >> 1);   // free row: the mean of its neighbours
  EXPECT_EQ(dst.pixel(799, 0), (Bgr{1, 1, 1}));
  EXPECT_EQ(dst.pixel(0, 599), (Bgr{1, 1, 1}));
}

TEST_F(MovieTest, TheScaledPlayerEnlargesAndKeepsThe15CodeClock) {
  // Period 15 here spaces the frames about 66 ms apart, not 15 ms: frame 1 is due at 66, so frame
  // 2 is shown at 66 + 15 = 81. The colour channels are all even, so halving while enlarging
  // leaves them exact. This player adds no present at the end.
  MovieRecord r = Movie({0, 0, 0}, 15);
  Install(gamedata::WriteFrameMovie(r));
  watchX = watchY = 15;  // inside the enlarged 16 x 16 picture
  e.stage.frameMovie.PlayScaledFrameMovie("op,0,0,0");
  // Frame 2 is due at 133 ms; the sleeps count in 15 ms units, so each frame after the first
  // comes 15 ms after the previous one was due.
  const std::vector<Shown> want{{0, 0}, {15, 1}, {81, 2}};
  EXPECT_EQ(shown, want);
  EXPECT_EQ(e.PB.picture().pixel(15, 15), FrameColor(2));
  EXPECT_EQ(e.stage.ScreenImage.pixel(15, 15), FrameColor(2));  // the screen is the last frame
}

}  // namespace
}  // namespace qrl
