// The three screens that cover the game for a moment: the erased window, the page rewind and
// the panic screen. Each gives the screen back as it was.
#include <cstring>

#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "screens/PageHistory.h"
#include "screens/PanicScreen.h"
#include "screens/Screens.h"
#include "screens/WindowErase.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/window/WindowFixture.h"
#include "tools/gamedata/ArchiveWriter.h"

namespace qrl::test {
namespace {

// A page's background is a colour of its own: "S" + red digit + green digit + "0".
std::string PageBackground(int page) {
  // The red digit comes first, so page 58 gives "S850": red 8 from 58 % 10, green 5 from 58 / 10.
  // The scheme holds for pages 0 to 99; from 100 on, page / 10 would no longer be one digit.
  return "S" + std::to_string(page % 10) + std::to_string(page / 10) + "0";
}
Bgr PageColor(int page) {
  // Must agree with PageBackground: a digit d becomes the level 16 * d. The order is blue, green,
  // red, so page 58 is {0, 80, 128}. The highest level, 16 * 9 = 144, still fits a byte.
  return {0, static_cast<uint8_t>(16 * (page / 10)), static_cast<uint8_t>(16 * (page % 10))};
}

struct HistoryScreensTest : WindowFixture {
  HistoryScreensTest() {
    StartWindow();
    // Both the erase and the rewind refuse to start while this is 0, so tests get it switched on
    // and turn it off themselves where the refusal is the point.
    s.vars.S(SysVar::WindowActionsAllowed) = 1;
  }

  // One kept page: its background, one character on its first text row, a voice.
  void PushPage(int page) {
    // PushPageHistory stores the live state, so the background, sprites and text have to be set
    // before the call. The live state stays that of the last page pushed, which counts as the
    // present afterwards.
    stage.scene.BackgroundName = PageBackground(page);
    stage.scene.SpriteListText.clear();
    s.messagePage.TextGrid.Clear();
    // The row index comes first: this is row 1, column 0, the spot where the text colour tests
    // look for ink.
    s.messagePage.TextGrid.chars[1][0] = 'A';
    s.interpreter.PageVoiceNames.clear();
    e.screens.pageHistory.PushPageHistory();
  }
  void PushPages(int n) {
    // Pages are numbered from 0, so after n pushes the newest is n - 1 and the page at rewind
    // depth d is n - d.
    for (int i = 0; i < n; ++i) PushPage(i);
  }
  // Pixel (5, 5) lies left of and above the text in the layouts whose colours are checked, so it
  // shows the plain background and tells which page is up.
  Bgr Shown() const { return stage.ScreenImage.pixel(5, 5); }
};

TEST_F(HistoryScreensTest, EraseShowsTheSceneAndRestoreGivesTheScreenBack) {
  // Screen and scene get different colours, so one pixel of the picture tells which of the two was
  // drawn last.
  stage.ScreenImage.fill({1, 2, 3});
  stage.SceneImage.fill({9, 8, 7});
  e.PB.picture().copyFrom(stage.ScreenImage);

  s.vars.S(SysVar::WindowActionsAllowed) = 0;
  e.screens.windowErase.EraseMessageWindow();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story) << "window actions are off";

  s.vars.S(SysVar::WindowActionsAllowed) = 1;
  e.screens.windowErase.EraseMessageWindow();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::WindowErased);
  EXPECT_TRUE(e.run.SystemScreenUp());
  EXPECT_EQ(e.PB.picture().pixel(400, 500), (Bgr{9, 8, 7}));
  // A repaint while erased shows the scene too.
  e.PB.picture().fill({0, 0, 0});
  // The picture was blacked out just before, so the scene colour can only come from this repaint.
  e.loop.PBPaint();
  EXPECT_EQ(e.PB.picture().pixel(400, 500), (Bgr{9, 8, 7}));

  e.screens.windowErase.RestoreErasedWindow();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_FALSE(e.run.SystemScreenUp());
  EXPECT_EQ(e.PB.picture().pixel(400, 500), (Bgr{1, 2, 3}));
  // The kept screen image has to be empty again once the window is back.
  EXPECT_TRUE(e.screens.windowErase.SystemScreenImage.empty());
}

TEST_F(HistoryScreensTest, TheRewindStartsOnlyWithAnOlderPage) {
  struct Case {
    int pages;
    int provisional;
    int windowActions;
    bool starts;
  };
  // Real pages go into the slots first, because the one case that starts draws a page. Each case
  // then overwrites only the count, not the slots.
  PushPages(2);
  // The count itself has to reach 2: one page plus a provisional one is not enough, and neither is
  // a negative count.
  for (const Case c : {Case{0, 0, 1, false}, Case{1, 0, 1, false}, Case{2, 0, 1, true},
                       Case{2, 0, 0, false}, Case{1, 1, 1, false}, Case{-5, 1, 1, false}}) {
    // Leaves the rewind that the third case starts; otherwise its mode would carry over and the
    // next cases would seem to start too.
    e.run.LeaveScreen();
    e.screens.pageHistory.PageHistoryCount = c.pages;
    s.PageProvisional() = c.provisional;
    s.vars.S(SysVar::WindowActionsAllowed) = c.windowActions;
    e.screens.pageHistory.StartPageRewind();
    EXPECT_EQ(e.run.ScreenMode() == ScreenMode::PageRewind, c.starts) << c.pages << " pages";
  }
}

TEST_F(HistoryScreensTest, RewindStepsThroughThePagesAndStopsAtTheOldestKept) {
  // The history is a ring of 50 slots, page p in slot p % 50, so the last ten pushes overwrite
  // pages 0 to 9 and page 10 is the oldest one left.
  PushPages(60);  // pages 0..59; slots 0..9 hold pages 50..59
  e.screens.pageHistory.StartPageRewind();
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::PageRewind);
  // A rewind opens at depth 2, as depth 1 is the present page: 60 - 2 = 58.
  EXPECT_EQ(Shown(), PageColor(58));
  for (int depth = 3; depth <= 50; ++depth) {
    e.screens.pageHistory.StepPageRewind(1);
    ASSERT_EQ(Shown(), PageColor(60 - depth)) << "depth " << depth;
  }
  EXPECT_EQ(e.screens.pageHistory.RewindDepth, 50);
  // One step further would ask for page 9, whose slot now holds page 59, so the depth has to stay
  // at 50 and the picture at page 10.
  e.screens.pageHistory.StepPageRewind(1);
  EXPECT_EQ(e.screens.pageHistory.RewindDepth, 50) << "depth 50 is the limit";
  EXPECT_EQ(Shown(), PageColor(10));
  // A negative step goes towards the present: depth 49 shows page 60 - 49 = 11.
  e.screens.pageHistory.StepPageRewind(-1);
  EXPECT_EQ(Shown(), PageColor(11));
}

TEST_F(HistoryScreensTest, RewindBackStopsAtTheFirstPage) {
  PushPages(3);
  e.screens.pageHistory.StartPageRewind();
  EXPECT_EQ(Shown(), PageColor(1));
  e.screens.pageHistory.StepPageRewind(1);
  EXPECT_EQ(Shown(), PageColor(0));
  // With fewer pages than slots the page count is the limit: depth 3 of 3 is page 0, and a further
  // step changes neither the depth nor the picture.
  e.screens.pageHistory.StepPageRewind(1);
  EXPECT_EQ(e.screens.pageHistory.RewindDepth, 3);
  EXPECT_EQ(Shown(), PageColor(0));
}

TEST_F(HistoryScreensTest, AProvisionalPageCountsAsTheCurrentOne) {
  PushPages(3);
  // A click wait inside page 3: the page so far is stored provisionally.
  PushPage(3);
  s.PageProvisional() = 1;
  // PushPage counted page 3, but a provisional page is stored without being counted, so the count
  // goes back to 3. Page 3 is then depth 1 and the rewind opens one before it, at page 2.
  --e.screens.pageHistory.PageHistoryCount;
  e.screens.pageHistory.StartPageRewind();
  EXPECT_EQ(Shown(), PageColor(2));
}

TEST_F(HistoryScreensTest, AStoredPageShowsItsTextInTheHistoryColour) {
  PushPages(3);
  e.screens.pageHistory.StartPageRewind();
  // Row 1, column 0 of the window's text: (20 + 30, 420 + 14 + 34); the fake glyph's ink is 254.
  constexpr Bgr kYellow{0, 254, 254};
  // The glyph cell starts at (50, 468), so (51, 470) is a point just inside it. Zero blue with
  // full green and red ink makes the yellow.
  EXPECT_EQ(stage.ScreenImage.pixel(51, 470), kYellow);
  // The window's picture is checked as well, since drawing the page into ScreenImage alone would
  // not show it to the player.
  EXPECT_EQ(e.PB.picture().pixel(51, 470), kYellow);
}

TEST_F(HistoryScreensTest, ANovelModePageUsesTheNovelLayoutAndTheModeComesBack) {
  auto& v = e.config.LayoutValues;
  v[lv::TX2_OFS_X] = 40;
  v[lv::TX2_OFS_Y] = 50;
  v[lv::TX2_PITCH_X] = 12;
  v[lv::TX2_PITCH_Y] = 30;
  v[lv::MOJI_MAX2_X] = 50;
  v[lv::MOJI_MAX2_Y] = 10;
  // The mode is set while the pages are pushed and cleared before the rewind, so the 1 read
  // afterwards can only have come from the stored page.
  s.NovelMode() = 1;
  PushPages(3);
  s.NovelMode() = 0;
  e.screens.pageHistory.StartPageRewind();
  EXPECT_EQ(s.NovelMode(), 1);
  // Row 1, column 0 of the novel page: (40, 50 + 30).
  EXPECT_EQ(stage.ScreenImage.pixel(41, 82), (Bgr{0, 254, 254}));
  e.screens.pageHistory.EndPageRewind();
  EXPECT_EQ(s.NovelMode(), 0);
}

TEST_F(HistoryScreensTest, HostileHistorySlotsAreDrawnWithoutReadingPastThem) {
  PushPages(3);
  auto& h = e.screens.pageHistory.Pages;
  for (auto& text : h.HistoryText) text.fill('\x82');       // lead bytes up to the row's end
  for (auto& names : h.HistorySceneNames) names.fill('S');  // no NUL, no separator
  for (auto& voices : h.HistoryVoices) voices.fill('V');
  // The limits are far larger than the stored text grid, so a loop that trusted them alone would
  // run off the slot.
  e.config.LayoutValues[lv::MOJI_MAX_X] = 5000;
  e.config.LayoutValues[lv::MOJI_MAX_Y] = 5000;
  // Counts and flags as a damaged save or a script may leave them.
  e.screens.pageHistory.PageHistoryCount = -7;
  s.PageProvisional() = -3;
  // Called directly, with the count, the provisional flag and the argument all negative, so the
  // slot index has to be brought into range before it is used.
  e.screens.pageHistory.ShowHistoryPage(-123);
  // The count goes back to 3 or the rewind would not start; the provisional flag stays at -3 on
  // purpose.
  e.screens.pageHistory.PageHistoryCount = 3;
  e.screens.pageHistory.StartPageRewind();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::PageRewind);
  e.screens.pageHistory.StepPageRewind(1);
  e.screens.pageHistory.StepPageRewind(-1);
  // The start is at depth 2 and the step back leads to 3, so the first forward step returns to 2
  // and this one reaches 1, which ends the rewind.
  e.screens.pageHistory.StepPageRewind(-1);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
}

TEST_F(HistoryScreensTest, TheEndGivesBackThePresent) {
  PushPages(4);
  s.NovelMode() = 0;
  // Page 7 was never pushed, so finding its background afterwards proves that the present was
  // saved and restored, not read from a history slot.
  stage.scene.BackgroundName = PageBackground(7);
  s.vars.S(SysVar::SpriteLayoutX) = 123;
  e.screens.pageHistory.StartPageRewind();
  e.screens.pageHistory.StepPageRewind(1);
  ASSERT_EQ(e.screens.pageHistory.RewindDepth, 3);
  e.screens.pageHistory.StepPageRewind(-1);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::PageRewind);
  e.screens.pageHistory.StepPageRewind(-1);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story) << "a step forward to depth 1 ends the rewind";
  EXPECT_FALSE(e.run.SystemScreenUp());
  // Stored pages are drawn in the history colour, so the text colour has to be white again before
  // the story goes on.
  EXPECT_EQ(s.DefaultTextColor(), 0xFFFFFF);
  EXPECT_EQ(s.vars.S(SysVar::SpriteLayoutX), 123) << "sprites as they were before the rewind";
  EXPECT_EQ(stage.scene.BackgroundName, PageBackground(7));
  // The scene has to be redrawn, not just renamed: page 7 is {0, 0, 112}.
  EXPECT_EQ(stage.SceneImage.pixel(5, 5), PageColor(7));

  // A right click ends it from any depth.
  e.screens.pageHistory.StartPageRewind();
  e.screens.pageHistory.StepPageRewind(1);
  e.screens.pageHistory.EndPageRewind();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(stage.SceneImage.pixel(5, 5), PageColor(7));
}

// ---- Panic screen ----

// A 24-bit bottom-up BMP whose pixel (x, y) is (x, y, 7) in blue, green, red.
Bytes Bmp24(int w, int h) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 2 takes 6 bytes and is stored as 8, a
  // width of 3 takes 9 and is stored as 12.
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) / 4 * 4;
  // The 54 bytes are the 14-byte file header and the 40-byte info header; a 24-bit picture has no
  // palette, so the pixels follow at once.
  Bytes b(54 + stride * static_cast<uint32_t>(h), 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A positive height means the bottom row is stored first, so row y sits at stored row h - 1
      // - y.
      uint8_t* p =
          &b[54 + stride * static_cast<uint32_t>(h - 1 - y) + 3 * static_cast<uint32_t>(x)];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
    }
  return b;
}

struct PanicTest : HistoryScreensTest {
  // Replaces the file of an earlier case. The tests show the screen several times in one engine,
  // so the picture has to be read anew at each show.
  void WritePanic(const Bytes& bytes) {
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "PANIC.BMP"), bytes);
  }
  void ShowAndClose(const char* what, Bgr at0, Bgr at799) {
    stage.ScreenImage.fill({5, 6, 7});
    // The input is already locked twice before the show. The panic screen has to add one level,
    // giving 3, and give back just that one, so locks held by others survive it.
    e.run.inputLock.Lock();
    e.run.inputLock.Hold();
    e.screens.panicScreen.ShowPanicScreen();
    EXPECT_EQ(e.screens.panicScreen.PanicScreenShown, 1) << what;
    EXPECT_EQ(e.run.inputLock.Depth(), 3) << what;
    EXPECT_TRUE(e.run.SystemScreenUp()) << what;
    EXPECT_EQ(e.sound.SoundMuted, 1) << what;
    EXPECT_EQ(e.PB.picture().pixel(0, 0), at0) << what;
    EXPECT_EQ(e.PB.picture().pixel(799, 599), at799) << what;
    e.screens.panicScreen.ClosePanicScreen();
    EXPECT_EQ(e.screens.panicScreen.PanicScreenShown, 0) << what;
    EXPECT_EQ(e.run.inputLock.Depth(), 2) << what;
    EXPECT_FALSE(e.run.SystemScreenUp()) << what;
    EXPECT_EQ(e.sound.SoundMuted, 0) << what;
    EXPECT_EQ(e.PB.picture().pixel(400, 300), (Bgr{5, 6, 7})) << what;
    // The panic picture is drawn into ScreenImage too, so closing has to bring back its old
    // content and not only repaint the window.
    EXPECT_EQ(stage.ScreenImage.pixel(0, 0), (Bgr{5, 6, 7})) << what;
  }
};

TEST_F(PanicTest, AGoodPictureCoversTheScreenOnePixelForOne) {
  WritePanic(Bmp24(900, 700));  // larger: cut at the right and bottom
  // The colour bytes wrap at 256: x = 799 gives blue 31 and y = 599 gives green 87.
  ShowAndClose("large", Bgr{0, 0, 7}, Bgr{static_cast<uint8_t>(799), static_cast<uint8_t>(599), 7});
  WritePanic(Bmp24(3, 2));  // smaller: the rest is black
  stage.ScreenImage.fill({5, 6, 7});
  e.screens.panicScreen.ShowPanicScreen();
  // Pixel (2, 1) is the last one of the 3 x 2 picture; the next two checks take the first pixel to
  // its right and the first row below it.
  EXPECT_EQ(stage.ScreenImage.pixel(2, 1), (Bgr{2, 1, 7}));
  EXPECT_EQ(stage.ScreenImage.pixel(3, 1), (Bgr{0, 0, 0}));
  EXPECT_EQ(stage.ScreenImage.pixel(0, 2), (Bgr{0, 0, 0}));
  e.screens.panicScreen.ClosePanicScreen();
}

TEST_F(PanicTest, AMissingOrBadPictureShowsBlack) {
  constexpr Bgr kBlack{0, 0, 0};
  // Has to run before the first WritePanic, while the game folder has no picture yet.
  ShowAndClose("missing", kBlack, kBlack);

  // The good file has 4 rows of 12 bytes, 102 bytes in all. Each bad one is a cut or a single
  // changed field, so only that defect can cause the black screen.
  const Bytes good = Bmp24(4, 4);
  auto with = [&](size_t at, uint32_t v) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  // The offsets are 10 for the pixel start, 14 for the info header size, 18 for the width, 22 for
  // the height and 30 for the compression. The height of 5000 would need 60000 bytes of pixels
  // where 48 exist, and 0x80000000 has no positive counterpart in 32 bits.
  const std::vector<std::pair<const char*, Bytes>> bad = {
      {"empty", {}},
      {"truncated header", Bytes(good.begin(), good.begin() + 30)},
      {"truncated pixels", Bytes(good.begin(), good.end() - 1)},
      {"pixels past the end", with(10, 0xFFFFFFF0)},
      {"pixels inside the header", with(10, 20)},
      {"huge width", with(18, 0x7FFFFFFF)},
      {"negative width", with(18, 0xFFFFFFFF)},
      {"most negative height", with(22, 0x80000000)},
      {"zero height", with(22, 0)},
      {"tall for its data", with(22, 5000)},
      {"huge info header", with(14, 0xFFFFFFFF)},
      {"compressed", with(30, 1)},
      {"not a BMP", Bytes(100, 'x')},
  };
  for (const auto& [what, bytes] : bad) {
    WritePanic(bytes);
    ShowAndClose(what, kBlack, kBlack);
  }
}

// A paletted picture, as paint programs often write: 2 x 2, bottom-up, colour i = (i, 2i, 3i).
TEST_F(PanicTest, APalettedPictureShows) {
  // Headers, 256 palette entries of 4 bytes, then two rows of 2 pixels, each padded to 4 bytes.
  Bytes b(54 + 256 * 4 + 2 * 4, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54 + 256 * 4);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  b[26] = 1;
  b[28] = 8;
  for (int i = 0; i < 256; ++i) {
    b[54 + 4 * i] = static_cast<uint8_t>(i);
    // The products wrap for high indices, but those used here stay below that: index 40 gives (40,
    // 80, 120).
    b[54 + 4 * i + 1] = static_cast<uint8_t>(2 * i);
    b[54 + 4 * i + 2] = static_cast<uint8_t>(3 * i);
  }
  const size_t pixels = 54 + 256 * 4;
  b[pixels] = 10;  // bottom row: 10, 20
  b[pixels + 1] = 20;
  b[pixels + 4] = 30;  // top row: 30, 40
  b[pixels + 5] = 40;
  WritePanic(b);
  e.screens.panicScreen.ShowPanicScreen();
  EXPECT_EQ(stage.ScreenImage.pixel(0, 0), (Bgr{30, 60, 90}));
  EXPECT_EQ(stage.ScreenImage.pixel(1, 0), (Bgr{40, 80, 120}));
  EXPECT_EQ(stage.ScreenImage.pixel(0, 1), (Bgr{10, 20, 30}));
  EXPECT_EQ(stage.ScreenImage.pixel(2, 1), (Bgr{0, 0, 0}));
  e.screens.panicScreen.ClosePanicScreen();
}

TEST_F(PanicTest, ATopDownPictureIsReadTopRowFirst) {
  Bytes b = Bmp24(2, 2);
  // Flip the rows and mark the height negative.
  const Bytes rows(b.begin() + 54, b.end());
  // Each row takes 8 bytes, so the top row, stored last, moves to offset 54 and the bottom row to
  // 62. The copy in rows keeps the first move from overwriting what the second one reads.
  std::copy(rows.begin() + 8, rows.end(), b.begin() + 54);
  std::copy(rows.begin(), rows.begin() + 8, b.begin() + 62);
  const uint32_t h = static_cast<uint32_t>(-2);
  for (int i = 0; i < 4; ++i) b[22 + i] = static_cast<uint8_t>(h >> (8 * i));
  WritePanic(b);
  e.screens.panicScreen.ShowPanicScreen();
  // Green holds the row number, so rows read in the wrong order would give 1 here instead of 0.
  EXPECT_EQ(stage.ScreenImage.pixel(1, 0), (Bgr{1, 0, 7}));
  EXPECT_EQ(stage.ScreenImage.pixel(1, 1), (Bgr{1, 1, 7}));
  e.screens.panicScreen.ClosePanicScreen();
}

}  // namespace
}  // namespace qrl::test
