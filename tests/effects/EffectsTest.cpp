// Effect scripts, symbols and overlay animations: the definition script's steps as a table,
// then playback on the fake clock with probe pixels of every picture shown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "stage/Effects.h"
#include "stage/Scene.h"
#include "tests/effects/EffectsFixture.h"

namespace qrl {
namespace {

using Step = Effects::TEffectStep;
using Kind = Effects::StepKind;

// The screen and scene pictures get different colours, so a probe tells which of the two a present
// was drawn from. No two channels of kScreen are equal, so swapped channels show up as well.
constexpr Bgr kScreen{40, 90, 200}, kScene{10, 20, 30}, kWhite{255, 255, 255};
constexpr Bgr kSymbol{0, 255, 0}, kOverlay{250, 0, 250};

// Expected channel of a blend step. The level counts in 256ths, so 0x80 is an even half: c = 128
// over s = 200 gives (128 * 128 + 200 * 128) >> 8 = 164.
uint8_t Mix(uint8_t c, uint8_t s, int level) {
  return static_cast<uint8_t>((c * level + s * (256 - level)) >> 8);
}

// Each field after the N is the wait of one step, so a line with n fields yields n steps.
std::string ManyWaits(int n) {
  std::string line = "N";
  for (int i = 0; i < n; ++i) line += ",5";
  return line + "\n";
}

// The present hook appends one Shown per present, so a test plays something and then reads the
// list in order. `at` counts from the end of the constructor; clearing `shown` does not restart
// it.
struct EffectsTest : ::testing::Test, test::EffectsEngine {
  struct Shown {
    uint32_t at;
    Bgr probe;
    int32_t locked;
  };
  std::vector<Shown> shown;
  uint32_t start = 0;

  // Scripts and pictures have to be added before Build, which packs them and loads the indexes.
  // The hook is set after it, so presents made during start-up would not be recorded.
  EffectsTest() {
    Script("effect",
           "; flashes\n:FLASH\nFGGG,100,F,50\n:NEG\nN,30,30,30\n:SHAKE\nS,20,4,0,-4,0\n"
           ":mix\n\nf8008,10,FFFF,0,FX,5,F12,7,F,-3\nQ,1,2\nFG\n:FLASHX\nF,1\n:MOVED\nS,20,4,0\nF,"
           "10\nN,10\n:BIG\n" +
               ManyWaits(99) + ManyWaits(99) + ManyWaits(99) + ":END\n");
    Picture("SYM", test::WithRightMask(4, 2, kSymbol));
    // Full-screen frames take a while to encode: once for the whole suite.
    static const std::vector<gamedata::ArchiveEntry> frames{
        {"X_003", gamedata::EncodePicture(test::WithRightMask(800, 600, kOverlay))},
        {"X_001", gamedata::EncodePicture(test::WithRightMask(800, 600, kWhite, 128))},
        {"X_002", gamedata::EncodePicture(test::WithRightMask(400, 600, kWhite))}};  // too small
    pictures.insert(pictures.end(), frames.begin(), frames.end());
    Build();
    s.ScreenImage.fill(kScreen);
    s.SceneImage.fill(kScene);
    // The window's picture starts black, unlike the screen picture, so finding kScreen in it later
    // proves that the pixel was redrawn.
    pb.fill({});
    EachPresent([this](const Bitmap& picture) {
      shown.push_back({clock.tickCount() - start, picture.pixel(10, 10), run.inputLock.Depth()});
    });
    start = clock.tickCount();
  }
};

TEST_F(EffectsTest, DefinitionBlocksGiveTheirSteps) {
  ASSERT_TRUE(e.script.LoadScript("effect", 2));
  const TColor white = 0xFFFFFF, grey = 0xF0F0F0;
  struct Case {
    const char* label;
    std::vector<Step> steps;
  };
  // Labels match in any case but only as a whole: a lookup of FLASHX must not stop at FLASH. An N
  // line alternates negative and normal, starting with negative; an S line has one wait followed
  // by pairs of offsets. In a fill code the digit F gives a channel 0xF0 and G gives 0xFF.
  const Case cases[] = {
      {"FLASH", {{Kind::Fill, 100, white, 0}, {Kind::Normal, 50, 0, 0}}},
      {"neg", {{Kind::Negative, 30, 0, 0}, {Kind::Normal, 30, 0, 0}, {Kind::Negative, 30, 0, 0}}},
      {"Shake", {{Kind::MoveWindow, 20, 4, 0}, {Kind::MoveWindow, 20, -4, 0}}},
      // A code of another length is skipped, a field that is no code ends the line, a wait
      // of 0 or less counts as 1, lines of other letters and empty lines are ignored.
      {"MIX", {{Kind::Blend, 10, 0x80, 0x80}, {Kind::Fill, 1, grey, 0}, {Kind::Normal, 1, 0, 0}}},
      {"FLASHX", {{Kind::Normal, 1, 0, 0}}},
      {"MISSING", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(s.effects.ReadEffectSteps(c.label), c.steps) << c.label;
  // BIG offers 3 * 99 = 297 steps, of which the reader must hand back exactly kMaxEffectSteps.
  EXPECT_EQ(s.effects.ReadEffectSteps("BIG").size(), Effects::kMaxEffectSteps);
}

TEST_F(EffectsTest, AFlashShowsEachStepForItsWait) {
  s.effects.PlayEffectScript("flash");
  // Two steps make three presents: the last puts the plain screen back once both waits are over,
  // at 100 + 50 = 150 ms.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].at, 0u);
  EXPECT_EQ(shown[0].probe, kWhite);
  EXPECT_EQ(shown[1].at, 100u);
  EXPECT_EQ(shown[1].probe, kScreen);
  EXPECT_EQ(shown[2].at, 150u);
  EXPECT_EQ(shown[2].probe, kScreen);
  for (const Shown& s : shown) EXPECT_EQ(s.locked, 1) << "input is held off while it plays";
  EXPECT_EQ(run.inputLock.Depth(), 0);
}

TEST_F(EffectsTest, NegativesBlendsAndShakes) {
  s.effects.PlayEffectScript("NEG");
  const Bgr negative{255 - 40, 255 - 90, 255 - 200};
  // Three steps and the closing present. The third step begins after two waits of 30 ms, hence 60
  // below.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].probe, negative);
  EXPECT_EQ(shown[1].probe, kScreen);
  EXPECT_EQ(shown[2].probe, negative);
  EXPECT_EQ(shown[2].at, 60u);

  shown.clear();
  s.effects.PlayEffectScript("MIX");
  ASSERT_EQ(shown.size(), 4u);
  // The code 8008 means red 0x80 without green or blue, at level 0x80. Bgr lists blue first, so
  // the red stands last; the three channels come to 20, 45 and 164.
  EXPECT_EQ(shown[0].probe, (Bgr{Mix(0, 40, 0x80), Mix(0, 90, 0x80), Mix(0x80, 200, 0x80)}));
  EXPECT_EQ(shown[1].probe, (Bgr{240, 240, 240}));

  // This pixel lies 4 px left of the probe at (10, 10), so an offset of 4 brings it under the
  // probe.
  s.ScreenImage.setPixel(6, 10, kWhite);
  shown.clear();
  s.effects.PlayEffectScript("SHAKE");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].probe, kWhite) << "moved 4 px right";
  EXPECT_EQ(pb.pixel(6, 10), kWhite) << "back in place at the end";
  EXPECT_EQ(pb.pixel(0, 0), kScreen);

  // The picture stays moved through the steps after a move, until the end.
  shown.clear();
  s.effects.PlayEffectScript("MOVED");
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].probe, kWhite);
  EXPECT_EQ(shown[1].probe, kWhite) << "the screen as it is, still 4 px right";
  EXPECT_EQ(shown[2].probe, (Bgr{0, 0, 0})) << "the negative of the moved white pixel";
  EXPECT_EQ(shown[3].probe, kScreen);
  EXPECT_EQ(pb.pixel(6, 10), kWhite);
}

TEST_F(EffectsTest, OverlayFramesBlendOverTheScreenInTheirOrder) {
  Bitmap previous = s.PreviousScreen;
  previous.fill({1, 2, 3});
  s.PreviousScreen = previous;
  // After the name prefix come the interval in ms and the frame numbers, which are padded to three
  // digits: X_003, X_001, X_007.
  s.effects.PlayEfxAnim("X,40,3,1,7");
  ASSERT_EQ(shown.size(), 3u);  // X_007 is missing: the animation ends there
  // Even a full mask of 255 is divided by 256, so 250 comes out as 249.
  EXPECT_EQ(shown[0].probe, (Bgr{uint8_t(250 * 255 >> 8), 0, uint8_t(250 * 255 >> 8)}));
  // The second frame mixes with the screen, not with the frame before it. Mask 128 leaves the
  // screen a weight of 127, so blue is (40 * 127 + 255 * 128) >> 8 = 147.
  EXPECT_EQ(shown[1].probe,
            (Bgr{uint8_t((40 * 127 + 255 * 128) >> 8), uint8_t((90 * 127 + 255 * 128) >> 8),
                 uint8_t((200 * 127 + 255 * 128) >> 8)}));
  EXPECT_EQ(shown[1].at, 40u);
  EXPECT_EQ(shown[2].probe, kScreen);
  EXPECT_EQ(shown[0].locked, 1);
  EXPECT_EQ(run.inputLock.Depth(), 0);
  EXPECT_EQ(s.ScreenImage.pixel(10, 10), kScreen);
  EXPECT_EQ(s.PreviousScreen.width(), 800);
  EXPECT_EQ(s.PreviousScreen.height(), 600);
  EXPECT_EQ(s.PreviousScreen.pixel(5, 5), (Bgr{1, 2, 3}));

  // A picture without a full screen's two halves is as good as missing; an interval of 0
  // counts as 1 ms; without a list the frames count up from 0.
  for (const char* args : {"X,0,2,3", "X", "NONE,10"}) {
    shown.clear();
    s.effects.PlayEfxAnim(args);
    // The single present is the closing one. In the first list X_002 ends the playback, so X_003
    // is not reached although it could be drawn.
    EXPECT_EQ(shown.size(), 1u) << args;
  }
}

TEST_F(EffectsTest, ASymbolBlinksEveryFourTicksUntilTheScreenIsRebuilt) {
  s.effects.StartManpu("sym,2,100,50");
  EXPECT_EQ(v.S(SysVar::ManpuX), 100);
  EXPECT_EQ(v.S(SysVar::ManpuY), 50);
  EXPECT_EQ(pb.pixel(101, 51), (Bgr{0, uint8_t(255 * 255 >> 8), 0}));
  // The symbol covers x 100 to 103; the mask half of its 8 px wide picture would begin at x 104.
  EXPECT_EQ(pb.pixel(104, 51), Bgr{}) << "only the symbol's half is drawn";
  EXPECT_EQ(s.ScreenImage.pixel(101, 51), kScreen);
  std::string seen;
  // White goes over the probe before each tick, so a dot means the tick drew nothing there, a dash
  // that the screen was put back and a hash that the symbol was drawn.
  for (int32_t tick = 0; tick <= 20; ++tick) {
    run.TimerTicks = tick;
    pb.setPixel(101, 51, kWhite);
    s.effects.TickManpu();
    const Bgr p = pb.pixel(101, 51);
    seen += p == kWhite ? '.' : p == kScreen ? '-' : '#';
  }
  EXPECT_EQ(seen, "-...#...-...#...-...#");
  // Tick 20 left the symbol drawn, so composing the screen has something to take off.
  s.scene.ComposeScreen();
  EXPECT_EQ(pb.pixel(101, 51), kScreen) << "taken off the screen it stood on";
  EXPECT_FALSE(s.effects.Manpu.active);
}

TEST_F(EffectsTest, ANewSymbolEndsTheOldOne) {
  const Bgr symbol{0, uint8_t(255 * 255 >> 8), 0};
  s.effects.StartManpu("SYM,0,100,50");
  // The two places do not overlap, so the new symbol cannot hide a leftover of the first: the
  // second start itself must put the screen back there.
  s.effects.StartManpu("SYM,0,200,60");
  EXPECT_EQ(pb.pixel(101, 51), kScreen);
  EXPECT_EQ(pb.pixel(201, 61), symbol);
}

TEST_F(EffectsTest, ASymbolNeverPaintsOverASystemScreen) {
  s.effects.StartManpu("SYM,2,100,50");
  // The first two modes hold the symbol back without the system screen flag; the last two are
  // tested with it set.
  const std::pair<ScreenMode, int32_t> screens[] = {{ScreenMode::Gallery, 0},
                                                    {ScreenMode::Recollection, 0},
                                                    {ScreenMode::WindowErased, 1},
                                                    {ScreenMode::Story, 1}};  // the backlog
  for (const auto& [mode, systemScreen] : screens) {
    run.EnterScreen(mode);
    if (systemScreen)
      run.EnterSystemScreen();
    else
      run.LeaveSystemScreen();
    // These ticks take in 0, 4 and 8, at which the blink would otherwise redraw the probe.
    for (int32_t tick = 0; tick <= 8; ++tick) {
      run.TimerTicks = tick;
      pb.setPixel(101, 51, kWhite);
      s.effects.TickManpu();
      EXPECT_EQ(pb.pixel(101, 51), kWhite) << static_cast<int>(mode) << " tick " << tick;
    }
  }
  EXPECT_TRUE(s.effects.Manpu.active) << "it blinks on when the screen closes";
}

TEST_F(EffectsTest, ASymbolShownOnceStaysOnTheScreenPictureOnly) {
  s.effects.StartManpu("SYM,1");
  EXPECT_EQ(v.S(SysVar::ManpuX), 0);
  const Bgr symbol{0, uint8_t(255 * 255 >> 8), 0};
  EXPECT_EQ(s.ScreenImage.pixel(1, 1), symbol);
  s.effects.TickManpu();
  // The probe began black, so kScreen here shows it was redrawn, and without the symbol that
  // ScreenImage now contains.
  EXPECT_EQ(pb.pixel(1, 1), kScreen);
  EXPECT_EQ(s.ScreenImage.pixel(1, 1), symbol);
}

TEST_F(EffectsTest, SymbolsAnywhereOrMissingDrawSafely) {
  // Covers places wholly outside, coordinates near the int32 limits where adding the symbol's size
  // could overflow, a word for a number, and a missing picture. At 799,599 and at -3,-1 a single
  // pixel of the 4 by 2 symbol remains visible.
  for (const char* args : {"SYM,0,-99999,-99999", "SYM,2,799,599", "SYM,0,2147483647,-2147483647",
                           "SYM,word,1", "NONE,0,5,5", "SYM,2,-3,-1"}) {
    SCOPED_TRACE(args);
    s.effects.StartManpu(args);
    for (int32_t tick = 0; tick < 8; ++tick) {
      run.TimerTicks = tick;
      s.effects.TickManpu();
    }
    s.effects.StopManpu();
  }
  // The corner symbol was drawn on this pixel, so restoring has to reach a clipped symbol too.
  EXPECT_EQ(pb.pixel(799, 599), kScreen);
  s.effects.StartManpu("");
  EXPECT_FALSE(s.effects.Manpu.active);
}

}  // namespace
}  // namespace qrl
