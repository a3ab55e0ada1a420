// Sprite moves: the start-up layout, the frames of a move on the fake clock, a click that
// ends it, and the argument lists that are refused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "stage/Effects.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "tests/effects/EffectsFixture.h"

namespace qrl {
namespace {

constexpr Bgr kBack{90, 90, 90}, kRed{0, 0, 255};

// Each test starts from a loaded background and the start-up layout. The two sprite pictures are
// 20 by 10 with a full mask, and stand out from the grey background wherever they are drawn.
struct SpriteMovesTest : ::testing::Test, test::EffectsEngine {
  SpriteMovesTest() {
    e.config.TachiType = 1;
    Picture("BG", test::Solid(800, 600, kBack));
    Picture("CA", test::WithRightMask(20, 10, kRed));
    Picture("CB", test::WithRightMask(20, 10, kRed));
    Build();
    s.scene.LoadBackground("BG");
    s.effects.MoveSprites("INIT");
  }
  void Move(std::string_view args) { s.effects.MoveSprites(args); }
  // The ten slots are grouped by how many sprites stand together: slot 0 for one, 1 and 2 for two,
  // 3 to 5 for three, 6 to 9 for four. A move updates the slots of its group in place.
  std::vector<int32_t> LayoutX() {
    std::vector<int32_t> x;
    for (int k = 0; k < 10; ++k) x.push_back(v.S(SysVar::SpriteLayoutX, k));
    return x;
  }
};

TEST_F(SpriteMovesTest, InitPutsTheStartUpLayoutBack) {
  // No start-up position is -7, so a slot that INIT missed would show.
  for (int k = 0; k < 10; ++k) v.S(SysVar::SpriteLayoutX, k) = v.S(SysVar::SpriteLayoutY, k) = -7;
  Move("init");
  EXPECT_EQ(LayoutX(), (std::vector<int32_t>{400, 250, 550, 200, 400, 600, 100, 300, 500, 700}));
  for (int k = 0; k < 10; ++k) EXPECT_EQ(v.S(SysVar::SpriteLayoutY, k), 0) << k;
}

TEST_F(SpriteMovesTest, MalformedListsChangeNothing) {
  // A fifth sprite would reach past the layout: its x into S090.., its y into S100.
  for (const char* args :
       {"", "INITX", "CA,100,0", "CA,100,0,10,CB", "INIT,1",
        "CA,1,1,1,CA,1,1,1,CA,1,1,1,CA,1,1,1,CA,1,1,1",
        "CA,1,1,1,CA,1,1,1,CA,1,1,1,CA,1,1,1,CA,1,1,1,CA,1,1,1,CA,1,1,1,CA,1,1,1"}) {
    SCOPED_TRACE(args);
    // A known value outside the layout, to reveal a write that runs past its slots.
    v.S(SysVar::ClearCount) = 3;
    const auto before = LayoutX();
    const int presents = e.PB.presentCount();
    // A valid list has groups of four fields: name, x, y and number of frames. Incomplete groups,
    // a fifth sprite and anything added to INIT refuse the whole list before a slot changes or a
    // picture is presented.
    Move(args);
    EXPECT_EQ(LayoutX(), before);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(v.S(SysVar::SpriteLayoutY, k), 0) << k;
    EXPECT_EQ(v.S(SysVar::ClearCount), 3);
    EXPECT_EQ(e.PB.presentCount(), presents);
  }
}

TEST_F(SpriteMovesTest, OneSpriteWalksInThirtyMillisecondFrames) {
  struct Frame {
    uint32_t at;
    int32_t x;
    Bgr probe;
  };
  std::vector<Frame> frames;
  EachPresent([&](const Bitmap& picture) {
    // The probe follows the layout, 5 rows below its y, which falls inside the sprite's 10 rows.
    frames.push_back(
        {clock.tickCount(), v.S(SysVar::SpriteLayoutX, 0),
         picture.pixel(v.S(SysVar::SpriteLayoutX, 0), v.S(SysVar::SpriteLayoutY, 0) + 5)});
  });
  const uint32_t start = clock.tickCount();
  Move("CA,100,40,10");
  // Ten frames make eleven presents, since the starting position is shown too, at 0 ms. Frame 3,
  // for example, comes at 90 ms with x = 400 - 300 * 3 / 10 = 310.
  ASSERT_EQ(frames.size(), 11u);
  for (int t = 0; t <= 10; ++t) {
    const Frame& f = frames[static_cast<size_t>(t)];
    EXPECT_EQ(f.x, 400 + (100 - 400) * t / 10) << t;
    EXPECT_EQ(f.at - start, 30u * static_cast<uint32_t>(t)) << t;
    EXPECT_NE(f.probe, kBack) << "the sprite is drawn where the layout puts it, frame " << t;
  }
  EXPECT_EQ(v.S(SysVar::SpriteLayoutX, 0), 100);
  EXPECT_EQ(v.S(SysVar::SpriteLayoutY, 0), 40);
  EXPECT_EQ(s.scene.SpriteListText, "CA");
  EXPECT_EQ(s.ScreenImage.pixel(100, 45), s.SceneImage.pixel(100, 45));
  EXPECT_EQ(run.inputLock.Depth(), 0);
  EXPECT_FALSE(run.AnimationRunning());
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 0);
}

TEST_F(SpriteMovesTest, LateFramesAreSkippedAndStillSpritesStay) {
  std::vector<int32_t> left, right;
  int frame = 0;
  EachPresent([&](const Bitmap&) {
    left.push_back(v.S(SysVar::SpriteLayoutX, 1));
    right.push_back(v.S(SysVar::SpriteLayoutX, 2));
    // The second present, at 30 ms, ends at 95 ms. Frames 2 and 3 were due at 60 and 90, so the
    // next one shown is frame 4, at 120.
    if (frame++ == 1) clock.advance(65);  // decoding ran late: two periods are lost
  });
  Move("CA,0,0,6,CB,700,0,0");
  // Two sprites use slots 1 and 2. The division drops the fraction: frame 1 is 250 - 250 / 6 = 209
  // and frame 4 is 250 - 1000 / 6 = 84.
  EXPECT_EQ(left, (std::vector<int32_t>{250, 209, 84, 42, 0}));
  // A frame count of 0 keeps the second sprite at 550; its target of 700 is ignored.
  EXPECT_EQ(right, (std::vector<int32_t>(5, 550)));
}

TEST_F(SpriteMovesTest, AClickEndsTheMoveAtItsTarget) {
  // A huge duration would count frames for ever; the click jumps to the end.
  int presents = 0;
  EachPresent([&](const Bitmap&) { ++presents; });
  pump.hook = [&] {
    if (presents == 3) run.AbortRequest = 1;
  };
  Move("CA,2000000000,-2000000000,2147483647");
  // Three presents before the request, then one more that shows the target.
  EXPECT_EQ(presents, 4);
  EXPECT_EQ(v.S(SysVar::SpriteLayoutX, 0), 2000000000);
  EXPECT_EQ(v.S(SysVar::SpriteLayoutY, 0), -2000000000);
  EXPECT_EQ(s.transitions.WaitCutByClick(), 1);
}

TEST_F(SpriteMovesTest, AClickThatCutAFadeLeavesTheNextMoveWhole) {
  bool clicked = false;
  pump.hook = [&] {
    // Clicks once, and only while an animation runs. A second click would cut the move below as
    // well and spoil its count.
    if (clicked || !run.AnimationRunning()) return;
    clicked = true;
    loop.PBMouseDown(Loop::MouseButton::Left, 10, 10);
  };
  s.scene.ShowBackground("BG,6400");
  ASSERT_TRUE(clicked);
  int presents = 0;
  EachPresent([&](const Bitmap&) { ++presents; });
  Move("CA,100,40,10");
  // All eleven presents of a ten-frame move: the click that cut the fade must not carry over.
  EXPECT_EQ(presents, 11);
  EXPECT_EQ(s.transitions.WaitCutByClick(), 0);
}

TEST_F(SpriteMovesTest, WideMovesDoNotOverflow) {
  std::vector<int32_t> x;
  EachPresent([&](const Bitmap&) { x.push_back(v.S(SysVar::SpriteLayoutX, 0)); });
  v.S(SysVar::SpriteLayoutX, 0) = -2000000000;
  // The distance of 4000000000 does not fit in an int32, and multiplying it by the frame number
  // makes it larger still, so the steps need wider arithmetic. Each of the four frames adds
  // 1000000000.
  Move("CA,2000000000,0,4");
  EXPECT_EQ(x, (std::vector<int32_t>{-2000000000, -1000000000, 0, 1000000000, 2000000000}));
}

}  // namespace
}  // namespace qrl
