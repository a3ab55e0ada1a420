// The staff roll and the sequence roll: their time lines on the fake clock, the text layout,
// the cross-fades, the pause and stop requests, and scripts with bad lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "screens/Screens.h"
#include "screens/SequenceRoll.h"
#include "screens/StaffRoll.h"
#include "stage/Glyphs.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

// The green of both colours is under 200, so White never takes the scene or the picture for text.
constexpr Bgr kScene{100, 100, 100};
constexpr Bgr kPicture{40, 120, 200};

// Playing a roll returns only when the roll has ended, with its waits spent on the fake clock.
// Anything that has to happen during a roll, such as a click or a pause, is therefore set up
// beforehand through OnPump or OnPresent.
struct RollsTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  Stage& stage = e.stage;
  FakeClock& clock = t.clock;

  // Writes one picture as large as the screen and one smaller. The archive's index is loaded
  // later, by Scripts, so a test has to go through that before a roll can find either picture.
  RollsTest() {
    InitGlyphRenderer(e);
    Bitmap small(100, 100);
    small.fill(kPicture);
    Bitmap full(800, 600);
    full.fill(kPicture);
    std::vector<gamedata::ArchiveEntry> pictures = {{"PIC", gamedata::EncodePicture(full)},
                                                    {"SMALL", gamedata::EncodePicture(small)}};
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
  }

  // Packs the roll scripts into the script archive and reads the indexes.
  void Scripts(const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::vector<gamedata::ArchiveEntry> entries;
    for (const auto& [name, text] : scripts)
      entries.push_back({name, gamedata::EncodeScript(text)});
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_data.qrl"),
                        gamedata::WriteArchive(IndexLayout::Script, entries));
    // Each call replaces the script archive with one holding just the scripts given, so the
    // indexes have to be loaded again before the next roll is played.
    e.archives.LoadArchiveIndexes();
    e.archives.LoadDataArchiveIndex();
  }
  void Staff(const std::string& text) {
    Scripts({{"roll", text}});
    e.screens.staffRoll.PlayStaffRoll("roll");
  }
  void Sequence(const std::string& text) {
    Scripts({{"seq", text}});
    e.screens.sequenceRoll.PlaySequenceRoll("seq");
  }
  // Runs on every message pump with the elapsed time since the roll started.
  void OnPump(std::function<void(uint32_t)> step) {
    // Elapsed time counts from this call, so install the hook right before starting the roll. It
    // stays in place until it is replaced, so whatever the step refers to has to outlive the
    // pumping.
    const uint32_t start = clock.tickCount();
    t.pump.hook = [this, start, step] { step(clock.tickCount() - start); };
  }

  // The bounds of the white (text) pixels of ScreenImage.
  struct Bounds {
    // With no text found these starting values remain, so a minX of 9999 means an empty result.
    int minX = 9999, minY = 9999, maxX = -1, maxY = -1;
  };
  Bounds White(const Bitmap& b) const {
    Bounds r;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (b.pixel(x, y).g < 200) continue;
        r.minX = std::min(r.minX, x), r.maxX = std::max(r.maxX, x);
        r.minY = std::min(r.minY, y), r.maxY = std::max(r.maxY, y);
      }
    }
    return r;
  }
};

// Waits are in tenths of a second. *RESET sets the mark at the start, *WAIT 30 ends at 3000 ms and
// moves the mark there, and @WAIT 50 ends at 8000 ms however long the fade of *PUT took in
// between.
TEST_F(RollsTest, StaffRollWaitsCountFromTheLastMarkWithTheFadeTimeIncluded) {
  const uint32_t start = clock.tickCount();
  uint32_t firstFadeFrame = 0;
  // Records just the first frame presented; one shown before the first wait was over would fail
  // the lower bound below.
  t.OnPresent([&](const Bitmap&) {
    if (firstFadeFrame == 0) firstFadeFrame = clock.tickCount();
  });
  Staff("*RESET\n*WAIT 30\nTHE STAFF\n*PUT 1\n@WAIT 50\n*MUSIC 4");
  EXPECT_GE(firstFadeFrame, start + 3000);
  EXPECT_LT(firstFadeFrame, start + 3000 + 60);
  EXPECT_EQ(clock.tickCount(), start + 8000) << "the second wait ends 5 s after the first";
  EXPECT_EQ(e.script.vars.S(SysVar::BgmRequested), 4) << "the music changed after the waits";
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_TRUE(e.screens.staffRoll.RollTextPicture.empty());

  // A wait before any mark only sets it.
  const uint32_t again = clock.tickCount();
  // *WAIT 30 takes no time here, which also shows that the mark of the previous roll is not
  // carried over. Only the 1000 ms of *WAIT 10 pass.
  Staff("*WAIT 30\n*WAIT 10");
  EXPECT_EQ(clock.tickCount(), again + 1000);
}

TEST_F(RollsTest, StaffRollTextAlignsInItsBox) {
  t.glyphs.glyphs['A'] = FakeGlyphSource::Box(20, 20, 0, 24);
  const std::string lines = "\nA\nA\nA\nA\nA\n*PUT 0";
  // Both images are made plain grey before each roll, so White measures the text of this roll and
  // not what an earlier one left.
  auto put = [&](const std::string& center) {
    stage.SceneImage.fill(kScene);
    stage.ScreenImage.fill(kScene);
    Staff(center + lines);
    return White(stage.ScreenImage);
  };
  const Bounds both = put("*CENTER XY"), xOnly = put("*CENTER X"), none = put("*CENTER");
  // The roll with *HOOK names no alignment and runs right after the one aligned to the right.
  // Matching the XY result therefore shows that alignment returns to its default with each roll.
  const Bounds right = put("*CENTER R"), defaults = put("*HOOK");
  EXPECT_EQ(both.minY - xOnly.minY, 120) << "5 lines of 32 in a 400-high box start at 120";
  EXPECT_EQ(defaults.minY, both.minY);
  EXPECT_EQ(defaults.minX, both.minX);
  EXPECT_EQ(none.minY, xOnly.minY);
  EXPECT_NEAR(none.minX, 200, 2) << "left aligned";
  EXPECT_NEAR(right.maxX, 599, 4) << "right aligned";
  EXPECT_NEAR((both.minX + both.maxX) / 2, 400, 3) << "centred";
  // The fifth line starts four line heights of 32 below the first.
  EXPECT_GE(both.maxY, both.minY + 4 * 32) << "every line drawn";
}

TEST_F(RollsTest, StaffRollPictureFadesOverItsFrames) {
  struct Case {
    const char* line;
    uint32_t ms;
  };
  // The number after the comma counts units of 16 frames of 30 ms: none given means 1 and 480 ms,
  // 2 means 960 ms, and 0 shows the picture at once. Picture names match without regard to case.
  for (const Case c : {Case{"*GRA pic", 16 * 30}, Case{"*GRA PIC,2", 32 * 30},
                       Case{"*GRA pic,0", 0}, Case{"*GRA small", 16 * 30}}) {
    SCOPED_TRACE(c.line);
    stage.SceneImage.fill(kScene);
    stage.ScreenImage.fill(kScene);
    const uint32_t start = clock.tickCount();
    Staff(c.line);
    EXPECT_EQ(clock.tickCount() - start, c.ms);
    // This point lies inside even the 100 x 100 picture, while (700, 500) below is covered by the
    // large one alone.
    EXPECT_EQ(stage.ScreenImage.pixel(50, 50), kPicture);
    // The scene has to keep the size of the screen even after a smaller picture was put into it.
    ASSERT_EQ(stage.SceneImage.width(), 800);
    EXPECT_EQ(stage.ScreenImage.pixel(700, 500),
              std::string(c.line) == "*GRA small" ? Bgr{} : kPicture)
        << "a small picture is placed on black";
  }
  // A missing picture fades in the unchanged scene.
  stage.SceneImage.fill(kScene);
  Staff("*GRA NONE,3");
  EXPECT_EQ(stage.ScreenImage.pixel(10, 10), kScene);
}

TEST_F(RollsTest, StaffRollPausesAndStopsThroughTheCloseQuestion) {
  // Paused for three pumps, then resumed: three sleeps of 100 ms, and the roll goes on.
  int pumps = 0;
  // Request 2 pauses the roll and request 3 resumes it.
  OnPump([&](uint32_t) {
    ++pumps;
    if (pumps == 1) e.screens.staffRoll.StaffRollRequest(2);
    if (pumps == 4) e.screens.staffRoll.StaffRollRequest(3);
  });
  uint32_t start = clock.tickCount();
  Staff("*HOOK\n*WAIT 1\n*MUSIC 2");
  // *WAIT 1 accounts for 100 ms and the pause for 300 ms, so pausing does not use up the wait.
  // *HOOK comes first in the script because a wait with no mark before it would take no time.
  EXPECT_EQ(clock.tickCount() - start, 100u + 300u);
  EXPECT_EQ(e.script.vars.S(SysVar::BgmRequested), 2);

  // The player answers no: the roll resumes; yes: it stops at once.
  for (const DialogResult answer : {DialogResult::Cancel, DialogResult::Ok}) {
    // The roll before left its own music number here; clearing it lets the checks below tell
    // whether *MUSIC 3 was reached.
    e.script.vars.S(SysVar::BgmRequested) = 0;
    t.dialogs.answers = {answer};
    bool asked = false;
    OnPump([&](uint32_t) {
      // Pumping goes on after the player answers no, and without this guard the question would
      // come up again at each pump with no answer left for it.
      if (asked) return;
      asked = true;
      const bool closes = e.loop.FormCloseQuery();
      EXPECT_EQ(closes, answer == DialogResult::Ok);
    });
    start = clock.tickCount();
    Staff("*HOOK\n*WAIT 100\n*MUSIC 3");
    EXPECT_EQ(e.screens.staffRoll.RollPaused, 0);
    EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
    // *WAIT 100 would last 10000 ms, so ending sooner with the music untouched shows that the roll
    // broke off inside the wait.
    if (answer == DialogResult::Ok) {
      EXPECT_EQ(e.script.vars.S(SysVar::BgmRequested), 0);
      EXPECT_LT(clock.tickCount() - start, 10000u);
    } else {
      EXPECT_EQ(e.script.vars.S(SysVar::BgmRequested), 3);
    }
  }
}

TEST_F(RollsTest, StaffRollKeepsItsBoxOnTheScreen) {
  stage.SceneImage.fill(kScene);
  // These boxes start off the screen, lack a number or hold one too large for 32 bits. Drawing,
  // showing and erasing text must still work afterwards.
  Staff("*WIN 700,700,100,100\n*WIN -5,1,2\n*WIN 700,500,9999999999,900\nA\n*PUT 1\n*ERA 1");
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  // The box starts on the screen but reaches past it, so it is cut at 800 and 600, which leaves a
  // height of 600 - 500 = 100.
  Scripts({{"roll", "*WIN 700,500,9999,900\n*RESET"}});
  e.screens.staffRoll.PlayStaffRoll("roll");
  EXPECT_EQ(e.screens.staffRoll.RollBoxLeft, 700);
  EXPECT_EQ(e.screens.staffRoll.RollBoxRight, 800);
  EXPECT_EQ(e.screens.staffRoll.RollBoxBottom, 600);
  EXPECT_EQ(e.screens.staffRoll.RollBoxHeight, 100);
  // A missing script does nothing.
  e.screens.staffRoll.PlayStaffRoll("absent");
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
}

// Waits are added together: the second one ends at 1000 + 1000 ms from the start, whatever the
// fade between them used. @END stops the script, or the last wait would add another 5000 ms.
TEST_F(RollsTest, SequenceRollWaitsAddUpFromTheStart) {
  const uint32_t start = clock.tickCount();
  Sequence("@WAIT 10\n@GRA S000\n@WAIT 10\n@END\n@WAIT 50");
  EXPECT_EQ(clock.tickCount() - start, 2000u) << "the fade counts towards the second wait";
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
}

TEST_F(RollsTest, SequenceRollPicturesFadeAndDarken) {
  struct Case {
    const char* script;
    uint32_t ms;
    Bgr shown;
  };
  // DARK 128 halves the picture's 40, 120 and 200; 255 leaves them as they are.
  const Bgr half{20, 60, 100};
  // The order of these cases matters, because each one starts with the DARK value the previous one
  // left. A fade takes 256 ms and ends one step short of the full picture: 200 x 255 / 256 is
  // 199.2, stored as 199. With ",0" the exact colour is shown.
  const Case cases[] = {
      {"@GRA PIC,0", 0, {}},  // DARK 0 from program start: black
      {"@DARK 128\n@GRA PIC,0", 0, half},
      {"@GRA PIC,0", 0, half},  // DARK is kept from roll to roll
      {"@DARK 255\n@GRA PIC,0", 0, kPicture},
      {"@GRA PIC\n@GRA S000,0", 256, {}},
      {"@GRA PIC", 256, {39, 119, 199}},  // alpha 255 of 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const uint32_t start = clock.tickCount();
    Sequence(c.script);
    EXPECT_EQ(clock.tickCount() - start, c.ms);
    EXPECT_EQ(stage.ScreenImage.pixel(400, 300), c.shown);
    EXPECT_FALSE(e.run.SystemScreenUp());
    // The frames are given up when the roll ends, so no picture stays in memory between rolls.
    EXPECT_TRUE(e.screens.sequenceRoll.SeqFrames[0].empty());
  }
}

TEST_F(RollsTest, SequenceRollClickStopsTheFadeWhereItIs) {
  // Set by hand because the script has no @DARK before its picture, and the starting value of 0
  // would make the fade black on black.
  e.screens.sequenceRoll.SeqDark = 255;
  const std::string font = e.stage.glyphs.MessageFont().face;
  OnPump([&](uint32_t elapsed) {
    if (elapsed >= 100) e.loop.PBMouseDown(Loop::MouseButton::Left, 5, 5);
  });
  Sequence("@FONT 2\n@GRA PIC,2\n@DARK 0");
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(e.screens.sequenceRoll.SeqDark, 255) << "lines after the click do not run";
  EXPECT_EQ(e.stage.glyphs.MessageFont().face, font) << "the font is given back";
  // The picture's red is 200 and the fade starts from black, so a value between 0 and 150 means it
  // was stopped partway.
  const Bgr reached = stage.ScreenImage.pixel(400, 300);
  EXPECT_GT(reached.r, 0);
  EXPECT_LT(reached.r, 150);
  // The timer finds no fade afterwards.
  e.screens.sequenceRoll.RollTickStep();
  EXPECT_EQ(stage.ScreenImage.pixel(400, 300), reached);
}

TEST_F(RollsTest, SequenceRollTextIsPlacedByteByByte) {
  e.screens.sequenceRoll.SeqDark = 255;
  auto first = [&](const std::string& line) {
    // The opening picture clears the text of the roll before, and @MOJ 0 puts the new text on the
    // screen.
    Sequence("@GRA S000,0\n" + line + "\n@MOJ 0");
    return White(stage.ScreenImage).minX;
  };
  const int left = first("<AAA"), right = first(">AAA"), centred = first("AAA");
  EXPECT_GE(left, 200 + 16);
  EXPECT_LE(left, 200 + 16 + 4);
  // "<" starts the text at the left, ">" moves it to the right and neither centres it. Three bytes
  // of 16 pixels leave 352 of the 400 free, and centring takes half of that, 176.
  EXPECT_EQ(right - left, 352) << "400 - 3 x 16";
  EXPECT_EQ(centred - left, 176);
  // A text block is emptied by "{" and by the text command.
  EXPECT_EQ(first("AAA\n{"), 9999);
}

// A line whose numbers are missing, unreadable or too large is passed over and leaves the earlier
// value: DARK stays 255 after "@DARK -", and the huge @WAIT does not hold up the roll.
TEST_F(RollsTest, SequenceRollSkipsBadLinesAndStaysInsideItsFrames) {
  e.screens.sequenceRoll.SeqDark = 255;
  Sequence(
      "@WAIT x\n@WAIT 99999999999\n@DARK -\n@SIZE 1,2\n@GRA PIC,zz\n@MOJ abc\n"
      "@GRA PIC,-5\n@WIN 790,590,4000,100\n@SIZE 200,-30000,99999999\n"
      "\xE3\x81\x82\xE3\x81\x82 and a long line of text\n\n>\n<\n@MOJ 0\n@WIN -9999,-500,1,1\n"
      "x\n@MOJ -3\n@FONT 7\n@UNKNOWN\n}");
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(e.screens.sequenceRoll.SeqDark, 255);
  // The window position is kept as written even when it is far off the screen, unlike the pitch,
  // which is limited.
  EXPECT_EQ(e.screens.sequenceRoll.SeqWindowX, -9999);
  EXPECT_EQ(e.screens.sequenceRoll.SeqPitch, -10000) << "clamped";
  EXPECT_EQ(e.screens.sequenceRoll.SeqFadeStep, 0);
  EXPECT_EQ(stage.ScreenImage.pixel(10, 10), kPicture) << "a negative fade shows at once";
  // A missing script does nothing.
  e.screens.sequenceRoll.PlaySequenceRoll("absent");
  EXPECT_FALSE(e.run.SystemScreenUp());
}

}  // namespace
}  // namespace qrl::test
