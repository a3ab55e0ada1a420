// The window skin recoloured with the player's colour, the window blended over the scene, and
// the click-wait cursor's frames.
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/WindowPicture.h"
#include "stage/ClickWait.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "tests/window/WindowFixture.h"

namespace qrl::test {
namespace {

// The tests register pictures, set the two colours, then call BuildWindowSkin and read WindowSkin,
// so pictures and colours have to be in place before that call. A skin bitmap carries its colour
// in the top half and its opacity in the bottom half, which is why checks at y 4 and below are
// about opacity.
struct SkinTest : WindowFixture {
  // A 16x8 skin: colour (100, 100, 100) above, opacity 128 below; the recolouring mask marks
  // the left 8 columns.
  Bitmap Skin() {
    Bitmap skin = Solid(16, 8, {100, 100, 100});
    skin.fillRect({0, 4, 16, 4}, {128, 128, 128});
    return skin;
  }
  Bitmap Mask(int w, int h) {
    Bitmap mask(w, h);
    mask.fillRect({0, 0, 8, h}, {255, 255, 255});
    return mask;
  }
  // Fixes the definition's own colour at (10, 20, 30) with opacity 128 and gives the player's as
  // the arguments. Recolouring depends on the two differing, so passing 10, 20, 30, 128 is the
  // case that leaves the skin alone.
  void Colour(int r, int g, int b, int a) {
    auto& v = e.config.LayoutValues;
    v[lv::TXW_COLOR_R] = 10, v[lv::TXW_COLOR_G] = 20, v[lv::TXW_COLOR_B] = 30,
    v[lv::TXW_ALPHA] = 128;
    e.settings.TextBackColor = {r, g, b, a};
  }
};

TEST_F(SkinTest, ThePlayersColourAndOpacityGoWhereTheMaskSays) {
  Pictures({{"sys_tw", Skin()}, {"sys_tw1", Mask(16, 4)}});
  Colour(200, 0, 40, 255);
  stage.messageWindow.BuildWindowSkin();
  const Bitmap& skin = stage.messageWindow.WindowSkin;
  // Colour takes red first but Bgr lists blue first: blue is 40 * 255 >> 8 = 39 and red is 200 *
  // 255 >> 8 = 199.
  EXPECT_EQ(skin.pixel(0, 0), (Bgr{39, 0, 199}));  // (fill * 255) >> 8
  EXPECT_EQ(skin.pixel(7, 3), (Bgr{39, 0, 199}));
  EXPECT_EQ(skin.pixel(8, 0), (Bgr{100, 100, 100}));
  // The same mask also governs the opacity half: row 4 is its row 0, and the player's 255 becomes
  // 255 * 255 >> 8 = 254. Column 15 lies outside the marked columns and keeps 128.
  EXPECT_EQ(skin.pixel(0, 4), (Bgr{254, 254, 254}));
  EXPECT_EQ(skin.pixel(15, 7), (Bgr{128, 128, 128}));
}

TEST_F(SkinTest, TheDefinitionsOwnColourLeavesTheSkinAsDrawn) {
  Pictures({{"sys_tw", Skin()}, {"sys_tw1", Mask(16, 4)}});
  Colour(10, 20, 30, 128);
  stage.messageWindow.BuildWindowSkin();
  EXPECT_EQ(stage.messageWindow.WindowSkin.pixel(0, 0), (Bgr{100, 100, 100}));
  EXPECT_EQ(stage.messageWindow.WindowSkin.pixel(0, 4), (Bgr{128, 128, 128}));
}

// A mask bigger than the skin recolours only what the skin has (the sanitizer build watches
// for reads and writes past either picture); a missing mask changes nothing.
TEST_F(SkinTest, AMaskThatDoesNotFitIsClippedToTheSkin) {
  Pictures({{"sys_tw", Skin()}, {"sys_tw1", Mask(40, 30)}});
  Colour(200, 0, 40, 255);
  stage.messageWindow.BuildWindowSkin();
  EXPECT_EQ(stage.messageWindow.WindowSkin.width(), 16);
  EXPECT_EQ(stage.messageWindow.WindowSkin.pixel(0, 3), (Bgr{39, 0, 199}));

  // The colours still differ here, so only the absent mask can leave the skin grey. It also shows
  // that a rebuild starts from the picture, not from the skin recoloured just before.
  Pictures({{"sys_tw", Skin()}});
  stage.messageWindow.BuildWindowSkin();
  EXPECT_EQ(stage.messageWindow.WindowSkin.pixel(0, 0), (Bgr{100, 100, 100}));
}

TEST_F(SkinTest, TheWindowIsTheSceneBlendedWithTheSkinAndIsCachedUntilTheSceneChanges) {
  Bitmap skin(760, 320);
  skin.fillRect({0, 0, 760, 160}, {0, 0, 200});
  skin.fillRect({0, 160, 760, 160}, {128, 128, 128});
  Pictures({{"sys_tw", skin}});
  StartWindow();
  stage.SceneImage.fill({0, 100, 0});
  stage.messageWindow.ComposeWindowBackdrop();
  // Opacity 128 leaves the scene a weight of 127: green is 100 * 127 >> 8 = 49 and red is 200 *
  // 128 >> 8 = 100.
  EXPECT_EQ(stage.messageWindow.WindowFrame.pixel(0, 0), (Bgr{0, 49, 100}));
  // QuickButtonBase is addressed in screen coordinates, unlike WindowFrame: it has the blended
  // window at the window's place and the plain scene elsewhere.
  EXPECT_EQ(stage.quickButtons.QuickButtonBase.pixel(kWindowX, kWindowY), (Bgr{0, 49, 100}));
  EXPECT_EQ(stage.quickButtons.QuickButtonBase.pixel(0, 0), (Bgr{0, 100, 0}));
  EXPECT_TRUE(stage.messageWindow.BackdropValid());

  stage.SceneImage.fill({0, 0, 0});  // no change is seen while the cache is valid
  stage.messageWindow.ComposeWindowBackdrop();
  EXPECT_EQ(stage.messageWindow.WindowFrame.pixel(0, 0), (Bgr{0, 49, 100}));
  // Whoever changes SceneImage has to invalidate the backdrop, or the next compose keeps the old
  // blend, as the check above shows.
  stage.messageWindow.InvalidateBackdrop();
  stage.messageWindow.ComposeWindowBackdrop();
  EXPECT_EQ(stage.messageWindow.WindowFrame.pixel(0, 0), (Bgr{0, 0, 100}));

  e.stage.messageWindow.SetWindowShown(true);
  stage.messageWindow.DrawMessageWindow();
  EXPECT_EQ(stage.ScreenImage.pixel(kWindowX + 5, kWindowY + 150), (Bgr{0, 0, 100}));
}

TEST_F(SkinTest, AWindowPartlyOffTheScreenIsClipped) {
  // At x 700 and y -40 the window runs past the right edge and starts above the top. WindowFrame
  // keeps its own coordinates, so its row 40 is the first one on the screen, and screen x 790 is
  // its column 90.
  e.config.LayoutValues[lv::TXW_OFS_X] = 700;
  e.config.LayoutValues[lv::TXW_OFS_Y] = -40;
  Bitmap skin = Solid(760, 320, {255, 255, 255});
  skin.fillRect({0, 0, 760, 160}, {0, 0, 200});
  Pictures({{"sys_tw", skin}});
  StartWindow();
  stage.SceneImage.fill({0, 100, 0});
  stage.messageWindow.ComposeWindowBackdrop();
  e.stage.messageWindow.SetWindowShown(true);
  stage.messageWindow.DrawMessageWindow();
  EXPECT_EQ(stage.messageWindow.WindowFrame.pixel(0, 40), (Bgr{0, 0, 199}));
  EXPECT_EQ(stage.ScreenImage.pixel(790, 0), (Bgr{0, 0, 199}));  // the frame's row 40
}

// The cursor: frame = (counter >> CLICK_WAIT_TIMING) mod CLICK_WAIT_PAT, drawn on the paint box
// only.
struct CursorTest : WindowFixture {
  static constexpr int kX = kWindowX + 720, kY = kWindowY + 124;
  // Lays the frames side by side, 8 x 8 each, over an opaque mask. Frame f has red 40 * (f + 1),
  // which lets Frame() tell them apart; a seventh frame would need 280 and overflow the byte, so
  // six is the limit.
  void Strip(int frames) {
    Bitmap strip(8 * frames, 16);
    for (int f = 0; f < frames; ++f) {
      strip.fillRect({8 * f, 0, 8, 8}, {0, 0, static_cast<uint8_t>(40 * (f + 1))});
      strip.fillRect({8 * f, 8, 8, 8}, {255, 255, 255});
    }
    Pictures({{"sys_clickw", strip}});
  }
  void FourFramesEveryFourTicks() {
    e.config.LayoutValues[lv::CLICK_WAIT_PAT] = 4;
    e.config.LayoutValues[lv::CLICK_WAIT_TIMING] = 2;
    Strip(4);
    StartWindow();
  }
  // The frame shown at the cursor, -1 when the screen shows there.
  int Frame() {
    const Bgr p = e.PB.picture().pixel(kX + 3, kY + 3);
    if (p == stage.ScreenImage.pixel(kX + 3, kY + 3)) return -1;
    return (p.r + 1) / 40 - 1;
  }
};

TEST_F(CursorTest, FramesRunByTheTimingAndWrap) {
  FourFramesEveryFourTicks();
  stage.ScreenImage.fill({5, 5, 5});
  std::vector<int> frames;
  for (int tick = 0; tick < 16; ++tick) {
    stage.clickWait.AnimateClickWaitCursor();
    frames.push_back(Frame());
  }
  // The counter goes up before the frame is chosen, so frame 0 first lasts three ticks (1 to 3),
  // tick 4 gives 4 >> 2 = 1, and tick 16 gives 4 mod 4 = 0.
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0}));
  EXPECT_EQ(stage.ScreenImage.pixel(kX + 3, kY + 3), (Bgr{5, 5, 5}));

  stage.clickWait.EraseClickWaitCursor();
  EXPECT_EQ(Frame(), -1);
  EXPECT_EQ(stage.clickWait.ClickWaitErased, 1);

  // While skipping, a tick must not bring the erased cursor back.
  e.run.SkippingOn();
  stage.clickWait.AnimateClickWaitCursor();
  EXPECT_EQ(Frame(), -1);
}

// A window that paints only what differs from what it shows, counting its paints.
struct ChangedPaints : Presenter {
  WindowPicture shown{Stage::kLayerWidth, Stage::kLayerHeight};
  int paints = 0;
  void Present(const Bitmap& picture, const Rect& area) override {
    // Update tells whether the area differed from what was shown, so presenting an identical
    // picture is not counted.
    if (shown.Update(picture, area)) ++paints;
  }
};

TEST_F(CursorTest, ATickThatKeepsTheFrameAndPlacePaintsNothing) {
  FourFramesEveryFourTicks();
  ChangedPaints window;
  e.PB.SetPresenter(&window);
  // With a change every four ticks, the paints fall on ticks 1, 4, 8, 12 and 16.
  for (int tick = 0; tick < 16; ++tick) stage.clickWait.AnimateClickWaitCursor();
  // The presenter is a local of this test, so it is detached before it goes out of scope; the
  // paint box belongs to the fixture and outlives it.
  e.PB.SetPresenter(nullptr);
  EXPECT_EQ(window.paints, 5);  // the first frame and the four changes (frames 1, 2, 3, 0)
}

TEST_F(CursorTest, BadCountsAndMissingPicturesDrawNothingOrTheFirstFrame) {
  auto& v = e.config.LayoutValues;
  // Used as they are, a count of 0 would divide by zero and a timing of -3 would shift by a
  // negative amount, both undefined in C++. The cursor has to stay on frame 0 instead.
  v[lv::CLICK_WAIT_PAT] = 0;
  v[lv::CLICK_WAIT_TIMING] = -3;
  Strip(2);
  StartWindow();
  for (int tick = 0; tick < 3; ++tick) {
    stage.clickWait.AnimateClickWaitCursor();
    EXPECT_EQ(Frame(), 0);
  }
  // More frames than the strip holds: the missing ones show the screen.
  v[lv::CLICK_WAIT_PAT] = 8;
  v[lv::CLICK_WAIT_TIMING] = 0;
  // The tick raises this to 5, and 5 >> 0 mod 8 is frame 5, beyond the two in the strip.
  stage.clickWait.ClickWaitCounter = 4;
  stage.clickWait.AnimateClickWaitCursor();
  EXPECT_EQ(Frame(), -1);

  stage.clickWait.ClickWaitStrip = Bitmap();
  const int presents = e.PB.presentCount();
  stage.clickWait.AnimateClickWaitCursor();
  EXPECT_EQ(Frame(), -1);
  EXPECT_EQ(e.PB.presentCount(), presents + 1);  // only the erase of the last frame
}

TEST_F(CursorTest, InNovelModeTheCursorFollowsTheTextAndStaysAboveTheBottom) {
  auto& v = e.config.LayoutValues;
  // With a single frame the counter does not matter, so the red read below is 39 wherever the
  // cursor is drawn.
  v[lv::CLICK_WAIT_PAT] = 1;
  v[lv::TX2_OFS_X] = 60, v[lv::TX2_OFS_Y] = 50, v[lv::TX2_PITCH_X] = 12, v[lv::TX2_PITCH_Y] = 36;
  Strip(1);
  StartWindow();
  s.NovelMode() = 1;
  s.messagePage.TextCursorColumn = 10;
  s.messagePage.TextCursorRow = 3;
  stage.clickWait.AnimateClickWaitCursor();
  EXPECT_EQ(e.PB.picture().pixel(60 + 120 + 3, 50 + 108 + 3).r, 39);
  stage.clickWait.EraseClickWaitCursor();
  s.messagePage.TextCursorRow = 15;  // 50 + 540 + 8 stays above 600
  stage.clickWait.AnimateClickWaitCursor();
  EXPECT_EQ(e.PB.picture().pixel(60 + 120 + 3, 50 + 540 + 3).r, 39);
  // Erasing first leaves the next tick nothing to remove, and the count is read after it, so an
  // unchanged count means that the cursor was not drawn at all.
  stage.clickWait.EraseClickWaitCursor();
  s.messagePage.TextCursorRow = 16;  // 50 + 576 + 8 does not
  const int presents = e.PB.presentCount();
  stage.clickWait.AnimateClickWaitCursor();
  EXPECT_EQ(e.PB.presentCount(), presents);
}

}  // namespace
}  // namespace qrl::test
