// The backlog screen: opening and closing, the visible lines and the knob, scrolling by wheel,
// buttons, knob and auto-repeat, voice markers, and layouts from _config beyond reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "screens/Backlog.h"
#include "screens/Screens.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl::test {
namespace {

// The scene 200 grey; darkened it is 200 * 40 / 256 = 31.
constexpr Bgr kScene{200, 200, 200};
constexpr uint8_t kDark = 31;
constexpr Bgr kKnob{0, 0, 250}, kMarker{0, 250, 0}, kMarkerLit{0, 250, 250};

// The picture of w x h with its mask (all shown) to the right or below.
Bitmap Masked(int w, int h, Bgr c, bool lower) {
  // The white fill doubles as the mask, because the colour then covers just the picture's own
  // half.
  Bitmap b(lower ? w : 2 * w, lower ? 2 * h : h);
  b.fill({255, 255, 255});
  b.fillRect({0, 0, w, h}, c);
  return b;
}

// A small tolerance, since colours may shift slightly when a picture is encoded and decoded.
bool Near(Bgr a, Bgr b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Sizes are compared first, so memcmp never reads past the smaller picture.
bool Same(const Bitmap& a, const Bitmap& b) {
  return a.byteSize() == b.byteSize() && std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

// An engine with a fixed backlog layout, small generated archives and a flat grey scene, so that
// single pixels tell which element is drawn where. The tests drive the screen through its mouse,
// wheel and repeat calls, then read ScrollOffset, RowVoices and the pictures.
struct BacklogTest : ::testing::Test {
  // Must stay the first member: the references below are bound to parts of it in declaration
  // order.
  TestEngine t;
  Engine& e = t.e;
  Backlog& sc = e.screens.backlog;
  TBacklogView& v = sc.BacklogView;

  // Bar at (700, 40), its track from y 44 to 256; knob 16 high: travel 212 - 16 = 196.
  static constexpr int kTrackX = 705, kTrackTop = 44, kTravel = 196;
  static constexpr int kWindowX = 50, kWindowY = 60, kPitch = 20, kLines = 10;

  BacklogTest() {
    // The rectangles fit the pictures added below: the bar is 24 x 220, its inside 20 wide like
    // the knob, and each button 24 x 20. Changing one side means changing the other and the
    // constants above.
    TBacklogLayout& l = e.config.BacklogLayout;
    l.Bar = {700, 40, 724, 260};
    l.BarInside = {2, 4, 22, 216};
    l.BarUp = {700, 10, 724, 30};
    l.BarDown = {700, 270, 724, 290};
    l.Window = {kWindowX, kWindowY, 0, 0};
    l.FontSize = 16;
    l.Pitch = kPitch;
    l.Lines = kLines;
    e.script.WindowActionsAllowed() = 1;
    e.stage.SceneImage.fill(kScene);
    e.settings.SoundSettings[9] = e.settings.SoundSettings[12] = 1;
    e.sound.InitSound();

    std::vector<gamedata::ArchiveEntry> pictures;
    auto add = [&](const char* name, const Bitmap& b) {
      pictures.push_back({name, gamedata::EncodePicture(b)});
    };
    add("sys_bl_bar", Masked(24, 220, {80, 40, 40}, false));
    add("sys_bl_cur", Masked(20, 16, kKnob, false));
    add("sys_bl_VR1", Masked(16, 16, kMarker, true));
    add("sys_bl_VR2", Masked(16, 16, kMarkerLit, true));
    for (const char* name : {"sys_bl_up1", "sys_bl_up2", "sys_bl_down1", "sys_bl_down2"})
      add(name, Masked(24, 20, {120, 120, 120}, false));
    Write("zv_gra.qrl", pictures);
    const auto voice = gamedata::EncodeOggVorbis(gamedata::SynthesizeVoice(22050, 2));
    const auto effect =
        gamedata::EncodeViriEffect(gamedata::SynthesizeTone(1, 22050, 500, 440, 8000));
    Write("zv_ogg1.qrl", {{"V001", *voice}});
    Write("zv_se0.qrl", {{"SSE09", *effect}});
    // Comes after the three writes, so that the indexes are built from finished files.
    e.archives.LoadArchiveIndexes();
  }

  void Write(const char* file, const std::vector<gamedata::ArchiveEntry>& entries) {
    gamedata::WriteFile(files::Join(t.platform.gameFolder, file),
                        gamedata::WriteArchive(IndexLayout::Resource, entries));
  }

  // n lines "Ln"; the lines in `voices` are "@V001".
  void Log(int n, std::vector<int> voices = {}) {
    // Clearing first lets one test call Log repeatedly with different lengths, as the table-driven
    // cases do.
    TBacklog& b = e.script.messagePage.BacklogText;
    b.Clear();
    for (int i = 0; i < n; ++i) {
      const bool voice = std::find(voices.begin(), voices.end(), i) != voices.end();
      b.Append(voice ? "@V001" : "L" + std::to_string(i));
      b.Commit();
    }
  }

  // The rows that show text (the fake glyph is a white box right of the pen).
  int TextRows() const {
    int rows = 0;
    for (int i = 0; i < kLines; ++i)
      rows += e.stage.ScreenImage.pixel(kWindowX + 2, kWindowY + i * kPitch + 1).r > 200;
    return rows;
  }

  // The top of the knob on the screen, -1 when none is drawn.
  int KnobTop() const {
    for (int y = 0; y < 600; ++y)
      if (Near(e.stage.ScreenImage.pixel(kTrackX, y), kKnob)) return y;
    return -1;
  }

  bool VoicePlaying() const {
    const SoundBuffer* c = e.sound.Channel(kVoiceChannel);
    return c != nullptr && (c->GetStatus() & kSoundStatusPlaying);
  }
};

TEST_F(BacklogTest, OpensOverTheDarkenedSceneAndClosesToTheScreenAsItWas) {
  Log(3);
  // A colour unlike the scene's shows that closing brings back the previous screen itself, not a
  // redrawn scene.
  e.stage.ScreenImage.fill({9, 8, 7});
  e.stage.scene.PresentScreenImage();
  const Bitmap before = e.stage.ScreenImage;

  // While window actions are forbidden, opening must have no effect at all: no flag, no sound, no
  // changed pixel.
  e.script.WindowActionsAllowed() = 0;
  sc.OpenBacklog();
  EXPECT_EQ(sc.BacklogShown, 0);
  EXPECT_EQ(e.sound.Channel(kSeChannel), nullptr);  // not even the opening sound
  EXPECT_TRUE(Same(e.stage.ScreenImage, before));

  e.script.WindowActionsAllowed() = 1;
  // Any value but 0 would do here; the point is that closing resets it.
  e.script.vars.S(SysVar::BacklogButton) = 2;
  sc.OpenBacklog();
  EXPECT_EQ(sc.BacklogShown, 1);
  EXPECT_TRUE(e.run.SystemScreenUp());
  EXPECT_NE(e.sound.Channel(kSeChannel), nullptr);
  EXPECT_EQ(e.stage.ScreenImage.pixel(10, 10), (Bgr{kDark, kDark, kDark}));
  EXPECT_EQ(TextRows(), 3);
  EXPECT_EQ(t.glyphs.lastFont.size, 16);  // LOG_FONTSIZE points
  EXPECT_TRUE(Same(e.PB.picture(), e.stage.ScreenImage));

  sc.CloseBacklog();
  EXPECT_EQ(sc.BacklogShown, 0);
  EXPECT_FALSE(e.run.SystemScreenUp());
  EXPECT_EQ(e.script.vars.S(SysVar::BacklogButton), 0);
  EXPECT_TRUE(Same(e.stage.ScreenImage, before));
  EXPECT_TRUE(Same(e.PB.picture(), before));
}

TEST_F(BacklogTest, TheRoutingOpensAndClosesIt) {
  Log(3);
  e.settings.WheelMode = 1;
  // With this wheel mode, an upward turn opens the backlog through the main loop instead of by a
  // direct call.
  e.loop.FormMouseWheel(120);
  ASSERT_EQ(sc.BacklogShown, 1);
  e.loop.FormKeyPress('a');  // other keys do nothing
  EXPECT_EQ(sc.BacklogShown, 1);
  e.loop.FormKeyPress(Loop::kBackspaceChar);
  EXPECT_EQ(sc.BacklogShown, 0);
  // The same key opens and closes, so a second press after closing must bring the screen back.
  e.loop.FormKeyPress(Loop::kBackspaceChar);
  EXPECT_EQ(sc.BacklogShown, 1);
  e.loop.PBMouseDown(Loop::MouseButton::Right, 10, 10);
  EXPECT_EQ(sc.BacklogShown, 0);
}

TEST_F(BacklogTest, ShowsTheNewestLinesAndAKnobOnlyWhenTheLogIsLonger) {
  struct Case {
    // A knob of -1 means none is drawn. Exactly ten lines is the boundary: everything fits, so
    // there is still no knob.
    int lines, rows, knob;
  } cases[] = {
      {0, 0, -1},
      {4, 4, -1},
      {kLines, kLines, -1},
      {30, kLines, kTrackTop + kTravel},  // newest lines: the knob at the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Log(c.lines);
    sc.OpenBacklog();
    EXPECT_EQ(TextRows(), c.rows);
    EXPECT_EQ(KnobTop(), c.knob);
    for (int i = 0; i < 3; ++i) sc.ScrollBacklog(1);  // nothing to scroll when short
    if (c.lines <= kLines) {
      EXPECT_EQ(TextRows(), c.rows);
    }
    sc.CloseBacklog();
  }
}

// ScrollOffset counts lines back from the newest, so 0 is the bottom of the log and lines minus
// rows, here 20, is the oldest position.
TEST_F(BacklogTest, WheelAndButtonsStepAndStopAtBothEnds) {
  Log(30, {0, 29});
  sc.OpenBacklog();
  EXPECT_EQ(v.RowVoices[9], "V001");  // the newest line on the lowest row
  sc.ScrollBacklog(120);
  EXPECT_EQ(v.ScrollOffset, 4);
  sc.ScrollBacklog(1);  // any positive delta: 4 lines
  EXPECT_EQ(v.ScrollOffset, 8);
  sc.ScrollBacklog(-1);
  // At four lines a step, returning from 8 to 0 takes both calls: a delta of 0 also moves toward
  // the newest line.
  sc.ScrollBacklog(0);
  EXPECT_EQ(v.ScrollOffset, 0);
  sc.ScrollBacklog(-120);
  EXPECT_EQ(v.ScrollOffset, 0);

  sc.BacklogMouseDown(MouseButton::Left, 710, 15);  // older button
  sc.BacklogMouseUp(710, 15);
  EXPECT_EQ(v.ScrollOffset, 2);
  // Ten steps ask for 2 + 40 lines, far past the end, so the offset must stop at 20.
  for (int i = 0; i < 10; ++i) sc.ScrollBacklog(120);
  EXPECT_EQ(v.ScrollOffset, 20);  // 30 lines - 10 rows
  EXPECT_EQ(KnobTop(), kTrackTop);
  EXPECT_EQ(v.RowVoices[0], "");  // line 0 is a voice, but on the top row it is mute
  sc.BacklogMouseDown(MouseButton::Left, 710, 280);  // newer button
  sc.BacklogMouseUp(710, 280);
  EXPECT_EQ(v.ScrollOffset, 18);
  // Integer division decides the pixel: 18 * 196 / 20 is 176, which puts the knob at 44 + 196 -
  // 176 = 64.
  EXPECT_EQ(KnobTop(), kTrackTop + kTravel - 18 * kTravel / 20);
}

TEST_F(BacklogTest, FewerLinesThanRowsKeepLineZeroOnTop) {
  Log(4, {1});
  sc.OpenBacklog();
  sc.BacklogMouseDown(MouseButton::Left, 710, 15);
  sc.BacklogMouseUp(710, 15);
  EXPECT_EQ(TextRows(), 3);
  EXPECT_EQ(v.RowVoices[1], "V001");
  sc.BacklogMouseDown(MouseButton::Left, 710, 280);
  EXPECT_EQ(v.ScrollOffset, 0);
  EXPECT_EQ(v.RowVoices[1], "V001");
}

TEST_F(BacklogTest, TheKnobTrackJumpsAndDrags) {
  Log(30);
  sc.OpenBacklog();
  // The offset falls evenly from 20 at the top of the travel to 0 at its bottom: 98 of the 196
  // pixels down gives 10.
  struct Case {
    int y, offset;
  } presses[] = {{kTrackTop, 20},
                 {kTrackTop + kTravel, 0},
                 {kTrackTop + kTravel / 2, 10},
                 {kTrackTop + 211, 0}};  // below the knob's travel: capped
  for (const Case& c : presses) {
    sc.BacklogMouseDown(MouseButton::Left, kTrackX, c.y);
    EXPECT_EQ(v.PressState, 3);
    EXPECT_EQ(v.ScrollOffset, c.offset) << c.y;
    sc.BacklogMouseUp(kTrackX, c.y);
  }
  sc.BacklogMouseDown(MouseButton::Left, kTrackX, kTrackTop + kTravel);
  sc.BacklogMouseMove(kTrackX, 0);  // above the track: the oldest lines
  EXPECT_EQ(v.ScrollOffset, 20);
  EXPECT_EQ(KnobTop(), kTrackTop);
  // The pointer is far left of the bar here, so this also checks that a drag goes on outside the
  // track.
  sc.BacklogMouseMove(300, 599);
  EXPECT_EQ(v.ScrollOffset, 0);
  sc.BacklogMouseUp(300, 599);
  EXPECT_EQ(v.PressState, 0);
  // After the release the same move that scrolled before must change nothing.
  sc.BacklogMouseMove(kTrackX, 0);
  EXPECT_EQ(v.ScrollOffset, 0);
}

TEST_F(BacklogTest, AHeldButtonRepeatsAfterTwelvePassesThenEveryFive) {
  // With 100 lines the offset can reach 90, so the limit does not interfere with the counted
  // repeats.
  Log(100);
  sc.OpenBacklog();
  sc.BacklogMouseDown(MouseButton::Left, 710, 15);
  std::vector<int> steps;
  for (int pass = 1; pass <= 30; ++pass) {
    const int before = v.ScrollOffset;
    sc.BacklogAutoRepeatStep();
    if (v.ScrollOffset != before) steps.push_back(pass);
  }
  EXPECT_EQ(steps, (std::vector<int>{12, 17, 22, 27}));
  // The press itself moves 2 lines at once, then each of the four repeats adds 2 more.
  EXPECT_EQ(v.ScrollOffset, 2 + 4 * 2);
  sc.BacklogMouseUp(710, 15);
  for (int pass = 0; pass < 30; ++pass) sc.BacklogAutoRepeatStep();
  EXPECT_EQ(v.ScrollOffset, 10);

  sc.BacklogMouseDown(MouseButton::Left, 710, 280);  // the newer button repeats the other way
  for (int pass = 0; pass < 12; ++pass) sc.BacklogAutoRepeatStep();
  // Starting from 10, the press takes 2 and the repeat on the twelfth pass another 2.
  EXPECT_EQ(v.ScrollOffset, 6);
}

TEST_F(BacklogTest, AVoiceMarkerLightsUnderThePointerAndReplaysItsVoice) {
  if (e.archives.OggVoiceIndexes[0].find("V001") < 0) GTEST_SKIP() << "no voice archive";
  Log(3, {0, 2});  // line 0 lands on the top row, line 2 on the third
  sc.OpenBacklog();
  // The marker starts 4 pixels above its row: row 2 begins at 60 + 40 = 100, so the marker's top
  // is 96.
  const int markerY = kWindowY + 2 * kPitch - 4;
  EXPECT_TRUE(Near(e.stage.ScreenImage.pixel(kWindowX + 3, markerY + 3), kMarker));
  EXPECT_FALSE(Near(e.stage.ScreenImage.pixel(kWindowX + 3, kWindowY - 4 + 3), kMarker));

  sc.BacklogMouseMove(kWindowX + 3, kWindowY + 2 * kPitch + 5);
  EXPECT_EQ(v.HoveredRow, 2);
  // The lit marker appears only in the paint box; ScreenImage keeps the plain one, so the
  // highlight can be removed without composing the page again.
  EXPECT_TRUE(Near(e.PB.picture().pixel(kWindowX + 3, markerY + 3), kMarkerLit));
  EXPECT_TRUE(Near(e.stage.ScreenImage.pixel(kWindowX + 3, markerY + 3), kMarker));

  // Pressing the top row first, while nothing has played yet, shows that it is mute in use as well
  // as in looks.
  sc.BacklogMouseDown(MouseButton::Left, kWindowX + 3, kWindowY + 5);  // the mute top row
  EXPECT_FALSE(VoicePlaying());
  sc.BacklogMouseDown(MouseButton::Left, kWindowX + 3, kWindowY + 2 * kPitch + 5);
  EXPECT_TRUE(VoicePlaying());
}

// Runs extreme layouts through opening, hovering, pressing, dragging, repeating and closing. The
// expectation inside the loops is just that the screen closes; an access outside a picture would
// show as a crash or in a memory checker.
TEST_F(BacklogTest, LayoutsAndCountsBeyondReasonStayInsideThePictures) {
  using I4 = TBacklogLayout::Int4;
  const I4 huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const I4 negative{-5000, -5000, -4990, -4990};
  const I4 edge{795, 595, 900, 900};
  struct Case {
    I4 window, bar, inside;
    int32_t pitch, lines, font;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0},
      {huge, huge, huge, INT32_MAX, INT32_MAX, INT32_MAX},
      {{-3, -3, 0, 0}, negative, {0, 0, 10, 10}, -20, 1000, -1},
      {edge, edge, {0, 0, 5, 2}, 1, 60, 400},
      {{INT32_MAX, INT32_MIN, 0, 0}, {700, 40, 0, 0}, {0, 0, 20, INT32_MAX}, 5000, 50, 12},
  };
  for (const Case& c : cases) {
    TBacklogLayout& l = e.config.BacklogLayout;
    l.Window = c.window;
    l.Bar = c.bar;
    l.BarInside = c.inside;
    // The buttons reuse the bar's rectangles, so the regions overlap or leave the screen along
    // with them.
    l.BarUp = c.bar;
    l.BarDown = c.inside;
    l.Pitch = c.pitch;
    l.Lines = c.lines;
    l.FontSize = c.font;
    for (int count : {0, 150, 5000}) {
      Log(std::min(count, 200), {1, 3, 5, 7});
      // Set by hand after filling: a count of 5000 claims many more lines than the 200 that were
      // appended.
      e.script.messagePage.BacklogText.LineCount = count;
      sc.OpenBacklog();
      for (int y : {-10, 0, 3, 44, 300, 599, 700})
        for (int x : {-10, 0, 3, 705, 799, 900}) {
          sc.BacklogMouseMove(x, y);
          sc.BacklogMouseDown(MouseButton::Left, x, y);
          // Moving to the mirrored height while the button is down makes a long drag, and y = -10
          // leads to 609, beyond the lower edge.
          sc.BacklogMouseMove(x, 599 - y);
          sc.BacklogAutoRepeatStep();
          sc.BacklogMouseUp(x, y);
        }
      sc.ScrollBacklog(1);
      sc.ScrollBacklog(-1);
      sc.CloseBacklog();
      EXPECT_EQ(sc.BacklogShown, 0);
    }
  }
  // An unterminated log: every byte a character.
  e.script.messagePage.BacklogText.bytes.fill('@');
  e.script.messagePage.BacklogText.LineCount = 200;
  sc.OpenBacklog();
  sc.ScrollBacklog(1);
  // Row 1 is read because the top row is mute. With no terminator anywhere, a voice name has to
  // end after one line's bytes at most.
  EXPECT_LE(v.RowVoices[1].size(), size_t{TBacklog::kLineSize});
  sc.CloseBacklog();
}

}  // namespace
}  // namespace qrl::test
