// A page of the story drawn through the interpreter with the fake glyph source: the speaker's
// plate and the characters land where the layout puts them, on the screen picture and the
// paint box, and the window's redraw puts them back at the same pixels.
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/Blend.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/window/WindowFixture.h"

namespace qrl::test {
namespace {

struct PageTest : WindowFixture {
  PageTest() {
    StartWindow();
    auto& speakers = e.config.SpeakerTable;
    speakers.names[1] = Utf8ToCp932("葵");
    speakers.colors[1] = 0x0000FF;  // red
    speakers.defined[1] = 1;
    e.run.ResumeInterpreter();
  }

  void Play(const std::vector<std::string>& utf8Lines) {
    TScriptBuffer& b = e.archives.ScriptText;
    std::fill(b.text.begin(), b.text.end(), '\0');
    uint32_t n = 0;
    for (const std::string& line : utf8Lines) {
      const std::string text = Utf8ToCp932(line);
      std::copy(text.begin(), text.end(), b.text.begin() + n);
      n += static_cast<uint32_t>(text.size()) + 1;
    }
    b.length = n;
    b.position = 0;
    s.interpreter.FetchNextLine = 1;
    for (int i = 0; i < 20 && e.run.WaitKind() == WaitKind::None; ++i) s.interpreter.RunScript();
  }

  // The fake glyph is a 4x6 box drawn one column right of and two rows below its cell's
  // top-left; white ink on black through a full mask is 254.
  static void ExpectGlyph(const Bitmap& b, int cellX, int cellY, Bgr ink, const char* what) {
    EXPECT_EQ(b.pixel(cellX + 1, cellY + 2), ink) << what;
    EXPECT_EQ(b.pixel(cellX + 4, cellY + 7), ink) << what;
    EXPECT_NE(b.pixel(cellX, cellY + 2), ink) << what;
    EXPECT_NE(b.pixel(cellX + 5, cellY + 2), ink) << what;
    EXPECT_NE(b.pixel(cellX + 1, cellY + 1), ink) << what;
  }
};

TEST_F(PageTest, TheSpeakersNameAndTheTextLandInTheWindow) {
  Play({">葵", "あい", "\\"});
  ASSERT_EQ(e.stage.messageWindow.WindowShown(), 1);
  // The plate makes the speaker's colour the page's default: the words are red too.
  constexpr Bgr kRed{0, 0, 254};
  // Row 1 starts at column 2: x = 20 + 30 + 2 * 12, y = 420 + 14 + 34.
  for (const Bitmap* b : {&stage.ScreenImage, &e.PB.picture()}) {
    ExpectGlyph(*b, 74, 468, kRed, "first character");
    ExpectGlyph(*b, 98, 468, kRed, "second character");
    // The plate stands at the window + (30, 12); its name starts one pitch right of x 4.
    ExpectGlyph(*b, 50 + 4 + 12, 432 + 6, kRed, "speaker's name");
  }
  EXPECT_EQ(s.DefaultTextColor(), 0x0000FF);

  // The window's redraw puts every pixel back.
  const Bitmap drawn = stage.ScreenImage;
  stage.ScreenImage.fill({});
  stage.messageWindow.DrawMessageWindow();
  EXPECT_TRUE(std::equal(drawn.data(), drawn.data() + drawn.byteSize(), stage.ScreenImage.data()));
}

TEST_F(PageTest, ANameLongerThanThePlateIsCutAtThePlatesEdge) {
  e.config.LayoutValues[lv::NP_SZ_X] = 40;
  stage.messageWindow.LoadNamePlates();
  Play({">ながいながいなまえのひと", "あ", "\\"});
  // Nothing of the name is drawn right of the 40-pixel plate.
  for (int x = 50 + 40; x < 400; ++x) {
    for (int y = 432; y < 432 + 30; ++y)
      ASSERT_EQ(stage.ScreenImage.pixel(x, y), (Bgr{})) << x << "," << y;
  }
  EXPECT_EQ(stage.ScreenImage.pixel(50 + 16 + 1, 432 + 8), (Bgr{254, 254, 254}));
}

}  // namespace
}  // namespace qrl::test

namespace qrl::test {
namespace {

TEST_F(PageTest, ANewPageStartsOnTheEmptyWindow) {
  Play({">葵", "あい", "\\", "う", "\\"});
  ASSERT_EQ(e.run.WaitKind(), WaitKind::PageEnd);
  e.run.EndWait();
  s.messagePage.StartNewPage();
  // The old page's text and the plate's name are gone from both pictures.
  const Bgr empty = stage.messageWindow.WindowFrame.pixel(74 + 1 - kWindowX, 468 + 2 - kWindowY);
  for (const Bitmap* b : {&stage.ScreenImage, &e.PB.picture()}) {
    EXPECT_EQ(b->pixel(74 + 1, 468 + 2), empty);
    EXPECT_EQ(b->pixel(98 + 1, 468 + 2), empty);
  }
}

}  // namespace
}  // namespace qrl::test

namespace qrl::test {
namespace {

// Novel mode is S160 = 1 alone; its page shows the darkened scene the window code builds.
TEST_F(PageTest, NovelModeShowsTheDarkenedSceneAndOtherValuesAreTheWindow) {
  constexpr Bgr kGreen{0, 200, 0}, kBlack{};
  Bitmap green(8, 1), dark(8, 1);
  green.fill(kGreen);
  DarkenImage(green, dark, 255 - 128);  // TXBG_A2 128
  const Bgr darkened = dark.pixel(0, 0);
  ASSERT_NE(darkened, kBlack);
  struct Case {
    int s160;
    Bgr corner;
  } cases[] = {{1, darkened}, {0, kGreen}, {2, kGreen}};
  e.settings.NovelBackAlpha = 128;
  for (const Case& c : cases) {
    stage.scene.CreateLayers();
    stage.SceneImage.fill(kGreen);
    stage.ScreenImage.fill(kBlack);
    s.NovelMode() = c.s160;
    e.stage.messageWindow.SetWindowShown(true);
    stage.scene.ComposeScreen();
    EXPECT_EQ(stage.ScreenImage.pixel(5, 5), c.corner) << c.s160;

    // A new page with the window hidden (novel mode fades the backdrop in).
    e.stage.messageWindow.ForgetWindow();
    s.messagePage.StartNewPage();
    EXPECT_EQ(stage.ScreenImage.pixel(5, 5), c.corner) << c.s160;
  }
}

}  // namespace
}  // namespace qrl::test

namespace qrl::test {
namespace {

// The window shows rows 1..3 (MOJI_MAX_Y 4); the rest of a long page stays in the grid.
TEST_F(PageTest, RowsPastTheWindowStayOffTheScene) {
  constexpr Bgr kScene{10, 20, 30};
  stage.ScreenImage.fill(kScene);
  Play({"あ", "い", "う", "え", "お", "か", "\\"});
  ASSERT_EQ(e.run.WaitKind(), WaitKind::PageEnd);
  ExpectGlyph(stage.ScreenImage, 74, 420 + 14 + 3 * 34, Bgr{254, 254, 254}, "row 3");
  EXPECT_EQ(std::string(s.messagePage.TextGrid.chars[6].data() + 2, 2), Utf8ToCp932("か"));
  // Nothing drawn below the window's text rows, on the window's edge or the scene under it.
  for (const Bitmap* b : {&stage.ScreenImage, &e.PB.picture()})
    for (int y = 420 + 14 + 4 * 34; y < 600; ++y)
      for (int x = 60; x < 120; ++x) {
        const Bgr want = y < 580 ? stage.messageWindow.WindowFrame.pixel(x - 20, y - 420) : kScene;
        ASSERT_EQ(b->pixel(x, y), want) << x << "," << y;
      }
}

}  // namespace
}  // namespace qrl::test
