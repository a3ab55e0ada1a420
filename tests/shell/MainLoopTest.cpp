// The idle pass, the tick and the close question on the fake clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "screens/Backlog.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl {
namespace {

using test::HostileFiles;
using test::TestEngine;

// A main script of one text line, loaded as the script loader leaves it.
void LoadLine(Engine& e, std::string_view line) {
  TScriptBuffer& b = e.archives.ScriptText;
  std::fill(b.text.begin(), b.text.end(), '\0');
  std::copy(line.begin(), line.end(), b.text.begin());
  b.length = static_cast<uint32_t>(line.size() + 1);
  b.position = 0;
  e.script.interpreter.FetchNextLine = 1;
}

struct LoopFixture : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  Loop& loop = e.loop;
  RunState& run = e.run;
  RecordingWindowHost window;

  LoopFixture() {
    e.window = &window;
    e.config.LayoutValues[62] = 20;  // MOJI_MAX_X
    e.config.LayoutValues[63] = 3;   // MOJI_MAX_Y
    e.config.LayoutValues[77] = 5;   // SPD_MAX
    run.ResumeInterpreter();
    e.stage.messageWindow.SetWindowShown(true);
    LoadLine(e, "abc");
  }
  bool ScriptRan() const { return e.archives.ScriptText.position != 0; }
};

// Which story steps an idle pass takes, by state.
struct PassCase {
  const char* name;
  void (*setup)(Engine&);
  bool runsScript;
  WaitKind waitKindAfter;
};

const PassCase kPassCases[] = {
    {"plain", [](Engine&) {}, true, WaitKind::None},
    {"input locked", [](Engine& e) { e.run.inputLock.Lock(); }, false, WaitKind::None},
    {"interpreter off", [](Engine& e) { e.run.PauseInterpreter(); }, false, WaitKind::None},
    {"page wait", [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd); }, false, WaitKind::PageEnd},
    {"skipping ends a page wait",
     [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.run.SkippingOn(); }, true, WaitKind::None},
    {"skipping drops a click wait",
     [](Engine& e) { e.run.WaitFor(WaitKind::ClickInPage), e.run.SkippingOn(); }, true,
     WaitKind::None},
    {"selection open", [](Engine& e) { e.run.BeginSelection(SelectMode::TextChoice); }, false,
     WaitKind::None},
    {"timed text wait", [](Engine& e) { e.script.interpreter.TextWaitTicks = 2; }, false,
     WaitKind::None},
    {"voice wait", [](Engine& e) { e.script.interpreter.VoiceWait = 1; }, false, WaitKind::None},
    {"sleep countdown", [](Engine& e) { e.script.interpreter.WaitCounter = 3; }, false,
     WaitKind::None},
    {"backlog open", [](Engine& e) { e.screens.backlog.BacklogShown = 1; }, false, WaitKind::None},
    {"prompt open", [](Engine& e) { e.run.OpenPrompt(PromptKind::ReturnToTitle); }, false,
     WaitKind::None},
    {"other screen", [](Engine& e) { e.run.EnterScreen(ScreenMode::PageRewind); }, false,
     WaitKind::None},
};

TEST_F(LoopFixture, IdlePassStepsByState) {
  for (const PassCase& c : kPassCases) {
    TestEngine fresh;
    Engine& f = fresh.e;
    f.window = &window;
    f.config.LayoutValues[62] = 20;
    f.config.LayoutValues[63] = 3;
    f.run.ResumeInterpreter();
    LoadLine(f, "abc");
    c.setup(f);
    f.loop.AppIdle();
    EXPECT_EQ(f.archives.ScriptText.position != 0, c.runsScript) << c.name;
    EXPECT_EQ(f.run.WaitKind(), c.waitKindAfter) << c.name;
  }
}

// Only a wait for the player with nothing moving lets the window skip passes until the next
// tick or input.
TEST_F(LoopFixture, QuietWaitOnlyWhileWaitingForThePlayerWithNothingMoving) {
  const auto clickWait = [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd); };
  const struct {
    const char* name;
    void (*setup)(Engine&);
    bool quiet;
  } cases[] = {
      {"running", [](Engine&) {}, false},
      {"page wait", clickWait, true},
      {"click in page", [](Engine& e) { e.run.WaitFor(WaitKind::ClickInPage); }, true},
      {"choice open", [](Engine& e) { e.run.BeginSelection(SelectMode::TextChoice); }, true},
      {"skipping", [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.run.SkippingOn(); }, false},
      {"auto mode",
       [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.script.vars.S(SysVar::AutoLevel) = 3; },
       false},
      {"click debounce",
       [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.loop.ClickDebounce = 2; }, false},
      {"input locked", [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.run.inputLock.Lock(); },
       false},
      {"backlog open",
       [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.screens.backlog.BacklogShown = 1; },
       false},
      {"prompt open",
       [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.run.OpenPrompt(PromptKind::QuickLoad); },
       false},
      {"other screen",
       [](Engine& e) { e.run.WaitFor(WaitKind::PageEnd), e.run.EnterScreen(ScreenMode::Roll); },
       false},
  };
  for (const auto& c : cases) {
    TestEngine fresh;
    c.setup(fresh.e);
    EXPECT_EQ(fresh.e.loop.QuietWait(), c.quiet) << c.name;
  }
}

TEST_F(LoopFixture, SkippingStartsANewPageOnlyForPageWaits) {
  for (WaitKind kind : {WaitKind::PageEnd, WaitKind::ClickInPage, WaitKind::PageEndKeepVoice,
                        WaitKind::PageEndNoCursor}) {
    e.script.messagePage.TextCursorRow = 2;
    run.SkippingOn();
    run.WaitFor(kind);
    run.PauseInterpreter();
    loop.AppIdle();
    EXPECT_EQ(run.WaitKind(), WaitKind::None);
    EXPECT_EQ(e.script.messagePage.TextCursorRow, kind == WaitKind::ClickInPage ? 2 : 0)
        << static_cast<int>(kind);
  }
}

TEST_F(LoopFixture, SleepCountsDownButANegativeOneWaitsForAClick) {
  e.script.interpreter.WaitCounter = 2;
  loop.AppIdle();
  EXPECT_EQ(e.script.interpreter.WaitCounter, 1);
  EXPECT_FALSE(ScriptRan());
  e.script.interpreter.WaitCounter = -1;
  loop.AppIdle();
  EXPECT_EQ(e.script.interpreter.WaitCounter, -1);
}

TEST_F(LoopFixture, PassLengthFloorAndAutoPace) {
  struct Case {
    int32_t autoLevel;
    int expected;
  };
  for (Case c : {Case{0, 20}, Case{1, 19}, Case{5, 35}, Case{100000, 415}, Case{-7, 15}}) {
    LoadLine(e, "abc");
    e.script.vars.S(SysVar::AutoLevel) = c.autoLevel;
    EXPECT_EQ(loop.AppIdle(), c.expected) << c.autoLevel;
  }
  EXPECT_EQ(t.clock.sleepCalls(), 0);  // the pass never sleeps: the host schedules the next one
}

TEST_F(LoopFixture, EveryStoryPassDrawsOneRandomNumber) {
  Random copy = t.random;
  run.PauseInterpreter();
  loop.AppIdle();
  copy.rand();
  EXPECT_EQ(t.random.rand(), copy.rand());
}

TEST_F(LoopFixture, QuitWithoutAskingClosesFromEveryStoryPass) {
  run.DecideToQuit();
  loop.AppIdle();
  loop.AppIdle();
  EXPECT_EQ(window.closeRequests, 2);
}

TEST_F(LoopFixture, TickCountsTextWaitsAndDeferredMusic) {
  e.script.interpreter.TextWaitTicks = 2;
  e.sound.DeferredBgmState = 3;
  loop.Timer1Timer();
  EXPECT_EQ(e.script.interpreter.TextWaitTicks, 1);
  EXPECT_EQ(e.sound.DeferredBgmState, 3);  // a tick that ends early does not advance it
  loop.Timer1Timer();
  loop.Timer1Timer();
  EXPECT_EQ(e.sound.DeferredBgmState, 2);
  loop.Timer1Timer();
  loop.Timer1Timer();
  EXPECT_EQ(e.sound.DeferredBgmState, 0);
  EXPECT_EQ(run.TimerTicks, 5);
}

TEST_F(LoopFixture, ATimedChoiceFreezesTheOtherTickSteps) {
  run.BeginSelection(SelectMode::TextChoice);
  e.script.interpreter.TextWaitTicks = 2;
  e.sound.DeferredBgmState = 2;
  loop.Timer1Timer();
  EXPECT_EQ(e.script.interpreter.TextWaitTicks, 2);
  EXPECT_EQ(e.sound.DeferredBgmState, 2);
}

TEST_F(LoopFixture, AutoModeEndsAPageWaitAfterItsCountdown) {
  e.script.vars.S(SysVar::AutoLevel) = 3;
  e.script.messagePage.TextCursorRow = 2;
  run.WaitFor(WaitKind::PageEnd);
  e.script.interpreter.AutoAdvanceTicks = 2;
  loop.Timer1Timer();
  EXPECT_EQ(run.WaitKind(), WaitKind::PageEnd);
  loop.Timer1Timer();
  EXPECT_EQ(run.WaitKind(), WaitKind::None);
  EXPECT_EQ(e.script.messagePage.TextCursorRow, 0);  // a new page
  // A click wait ends without a new page.
  e.script.messagePage.TextCursorRow = 2;
  run.WaitFor(WaitKind::ClickInPage);
  loop.Timer1Timer();
  EXPECT_EQ(run.WaitKind(), WaitKind::None);
  EXPECT_EQ(e.script.messagePage.TextCursorRow, 2);
}

// A script that never waits gives the window its turn: a pass returns once the script has run
// its share of time or lines, the next pass goes on from there, and a close between passes
// asks and may end the game. Fast lines do not read the clock at every line (that would cost
// more than the lines); slow ones still end the pass on time.
TEST_F(LoopFixture, AScriptThatNeverWaitsReturnsFromEachPass) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    uint32_t msPerRead;  // the fake clock moves only when it is read
    int32_t rounds;      // of 2 lines
    int32_t firstPassAtMost;
    int readsAtMost;
  } cases[] = {{"a millisecond a line", 1, 20000, 30, 60},
               {"lines that take no time", 0, 200000, 50000, 200}};
  for (const auto& c : cases) {
    TestEngine fresh;
    Engine& f = fresh.e;
    f.window = &window;
    f.run.ResumeInterpreter();
    const std::string rounds = std::to_string(c.rounds);
    LoadLine(f, ":loop\0!V001=V001+1\0@if (V001<"s + rounds + ") @go loop"s);
    fresh.clock.stepPerRead = c.msPerRead;
    const int readsBefore = fresh.clock.reads;
    f.loop.AppIdle();
    const int32_t first = f.script.vars.V(1);
    EXPECT_GT(first, 1) << c.name;
    EXPECT_LE(first, c.firstPassAtMost) << c.name;
    EXPECT_LE(fresh.clock.reads - readsBefore, c.readsAtMost) << c.name;

    fresh.dialogs.answers.push_back(DialogResult::Ok);
    EXPECT_TRUE(f.loop.FormCloseQuery()) << c.name;
    EXPECT_EQ(fresh.dialogs.shown.size(), 1u) << c.name;

    for (int pass = 0; pass < 5000 && f.script.vars.V(1) < c.rounds; ++pass) f.loop.AppIdle();
    EXPECT_EQ(f.script.vars.V(1), c.rounds) << c.name;
  }
}

TEST_F(LoopFixture, CloseQuestion) {
  struct Case {
    const char* name;
    int32_t quit, animation, locked;
    DialogResult answer;
    bool closes, asks;
    int32_t abortAfter;
  };
  const Case cases[] = {
      {"quit without asking", 1, 0, 0, DialogResult::Ok, true, false, 0},
      {"ok", 0, 0, 0, DialogResult::Ok, true, true, 1},
      {"cancel", 0, 0, 0, DialogResult::Cancel, false, true, 0},
      {"animation running", 0, 1, 0, DialogResult::Ok, false, true, 1},
      {"animation and input locked", 0, 1, 1, DialogResult::Ok, false, false, 2},
      {"input locked", 0, 0, 1, DialogResult::Ok, false, false, 0},
  };
  for (const Case& c : cases) {
    TestEngine fresh;
    Loop& l = fresh.e.loop;
    RunState& r = fresh.e.run;
    if (c.quit) r.DecideToQuit();
    if (c.animation) r.BeginAnimation();
    if (c.locked) r.inputLock.Lock();
    r.ResumeInterpreter();
    fresh.dialogs.answers.push_back(c.answer);
    EXPECT_EQ(l.FormCloseQuery(), c.closes) << c.name;
    EXPECT_EQ(fresh.dialogs.shown.empty(), !c.asks) << c.name;
    if (c.asks) {
      EXPECT_EQ(fresh.dialogs.shown[0].text, texts::kQuitQuestion) << c.name;
    }
    EXPECT_EQ(r.AbortRequest, c.abortAfter) << c.name;
    EXPECT_TRUE(r.InterpreterEnabled()) << c.name;
  }
}

// Start-up over a game folder.
struct StartupGame {
  TestEngine t;
  Engine& e = t.e;
  RecordingWindowHost window;
  StartupGame() { e.window = &window; }

  void PutScripts(const std::string& moreConfig = "") {
    const std::string title = Utf8ToCp932("テスト");
    gamedata::WriteFile(
        files::Join(t.platform.gameFolder, "zv_data.qrl"),
        gamedata::WriteArchive(
            IndexLayout::Script,
            {{"_config", gamedata::EncodeScript("TITLE:テスト\nFONT_SIZE:22\n" + moreConfig)},
             {"main", gamedata::EncodeScript("こんにちは\n\\\n")}}));
  }
  void PutPictures(const std::vector<gamedata::ArchiveEntry>& pictures = {}) {
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
  }
};

struct StartupFixture : ::testing::Test, StartupGame {};

TEST_F(StartupFixture, MissingGameDataIsReportedAndTheWindowClosesWithoutAsking) {
  e.loop.FormCreate({});
  ASSERT_EQ(t.dialogs.shown.size(), 2u);  // the script archive, then the picture archive
  EXPECT_EQ(t.dialogs.shown[0].text, texts::kGameDataMissing);
  EXPECT_EQ(t.dialogs.shown[0].caption, "Error!");
  EXPECT_TRUE(e.run.QuitWithoutAsking());
  e.loop.AppIdle();  // the first pass starts the game, which closes at once
  EXPECT_EQ(window.closeRequests, 1);
  EXPECT_TRUE(e.loop.FormCloseQuery());
  EXPECT_EQ(t.dialogs.shown.size(), 2u);
}

TEST_F(StartupFixture, MissingPictureArchiveAloneIsReported) {
  PutScripts();
  e.loop.FormCreate({});
  ASSERT_EQ(t.dialogs.shown.size(), 1u);
  EXPECT_TRUE(e.run.QuitWithoutAsking());
}

// Damages an archive file of the game folder in one way.
struct Damage {
  const char* what;
  std::function<void(const std::string& path, const Bytes& good)> apply;
};

void WriteSparse(const std::string& path, const Bytes& head, uint64_t size) {
  gamedata::WriteFile(path, head);
  std::filesystem::resize_file(path, size);
}

const Damage kDamages[] = {
    {"empty", [](const std::string& p, const Bytes&) { gamedata::WriteFile(p, {}); }},
    {"cut in half",
     [](const std::string& p, const Bytes& good) {
       gamedata::WriteFile(p,
                           Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
     }},
    {"FIFO", [](const std::string& p, const Bytes&) { ::mkfifo(p.c_str(), 0600); }},
    {"folder", [](const std::string& p, const Bytes&) { std::filesystem::create_directory(p); }},
    {"link to /dev/zero",
     [](const std::string& p, const Bytes&) { std::filesystem::create_symlink("/dev/zero", p); }},
    {"2 GB of zeros", [](const std::string& p, const Bytes&) { WriteSparse(p, {}, 2ull << 30); }},
    {"0x7fffffff entries",
     [](const std::string& p, const Bytes& good) {
       Bytes b = good;
       b[0] = b[1] = b[2] = 0xFF;
       b[3] = b[4] = 0x7F;  // the count, and a resource index's name width
       gamedata::WriteFile(p, b);
     }},
    {"an index of 64 MB",
     [](const std::string& p, const Bytes&) {
       WriteSparse(p, {0, 0, 16, 0, 56, 0, 0, 0}, 65u << 20);
     }},
};

// An archive that is there but cannot be read ends the game as a missing one does, at once and
// without waiting, and nothing is checked or written against it: the playlists and the
// settings stay as they were.
TEST(DamagedGameData, AnUnreadableScriptOrFirstPictureArchiveEndsTheGameWritingNothing) {
  for (const char* archive : {"zv_data.qrl", "zv_gra.qrl"}) {
    for (const Damage& damage : kDamages) {
      // A picture archive may hold no picture; a game's scripts cannot be none.
      if (std::string(archive) == "zv_gra.qrl" && std::string(damage.what) == "2 GB of zeros")
        continue;
      SCOPED_TRACE(std::string(archive) + ", " + damage.what);
      StartupGame f;
      f.PutScripts();
      f.PutPictures({{"sys_tw", gamedata::EncodePicture(Bitmap(4, 4))}});
      const std::string path = files::Join(f.t.platform.gameFolder, archive);
      const Bytes good = *files::ReadAll(path, files::kAnySize);
      std::filesystem::remove(path);
      damage.apply(path, good);
      const std::string kaiso = files::Join(f.t.platform.gameFolder, "kaiso.dat");
      Bytes playlists(2640, 0);
      playlists[0] = 2;
      playlists[2000] = 'T';
      gamedata::WriteFile(kaiso, playlists);

      HostileFiles watch(f.t.dir.file("elsewhere"));
      EXPECT_TRUE(watch.RunsWithoutWaiting([&] {
        f.e.loop.FormCreate({});
        f.e.loop.AppIdle();
        EXPECT_TRUE(f.e.loop.FormCloseQuery());
      }));
      ASSERT_EQ(f.t.dialogs.shown.size(), 1u);
      EXPECT_EQ(f.t.dialogs.shown[0].text, texts::kGameDataMissing);
      EXPECT_EQ(f.window.closeRequests, 1);
      EXPECT_EQ(*files::ReadAll(kaiso, files::kAnySize), playlists);
      EXPECT_FALSE(std::filesystem::exists(f.t.platform.store.path()));
    }
  }
}

// Other archives that cannot be read: the game goes on without what they hold, and the player
// is told once which files they are.
TEST_F(StartupFixture, OtherUnreadableArchivesAreNamedOnceAndTheGameGoesOn) {
  PutScripts();
  PutPictures();
  const std::string& folder = t.platform.gameFolder;
  const Bytes sounds = gamedata::WriteArchive(IndexLayout::Resource, {{"SE01", Bytes(1000, 1)}});
  gamedata::WriteFile(files::Join(folder, "zv_bgm.qrl"), Bytes(sounds.begin(), sounds.end() - 10));
  std::filesystem::create_directory(files::Join(folder, "zv_se0.qrl"));
  gamedata::WriteFile(files::Join(folder, "zv_wav1.qrl"), sounds);  // a sound archive read whole
  e.loop.FormCreate({});
  ASSERT_EQ(t.dialogs.shown.size(), 1u);
  EXPECT_EQ(t.dialogs.shown[0].text,
            std::string(texts::kArchivesUnreadable) + "\nzv_se0.qrl\nzv_bgm.qrl");
  EXPECT_FALSE(e.run.QuitWithoutAsking());
  e.loop.AppIdle();
  EXPECT_EQ(e.archives.LoadedScriptName, "main");
  EXPECT_EQ(window.closeRequests, 0);
}

TEST_F(StartupFixture, StartUpThenTheFirstPassLoadsMain) {
  PutScripts();
  PutPictures();
  e.loop.FormCreate({"-R"});
  EXPECT_TRUE(t.dialogs.shown.empty());
  EXPECT_EQ(window.caption, Utf8ToCp932("テスト"));
  EXPECT_EQ(e.loop.StartPending, 1);
  EXPECT_EQ(e.script.vars.S(SysVar::SavePermission), 3);
  EXPECT_EQ(e.script.vars.S(SysVar::OverlayX), 550);
  EXPECT_EQ(e.script.vars.S(SysVar::DefaultTextColor), 0xFFFFFF);
  EXPECT_FALSE(e.run.InterpreterEnabled());
  e.loop.AppIdle();
  EXPECT_EQ(e.loop.StartPending, 0);
  EXPECT_EQ(e.archives.LoadedScriptName, "main");
  EXPECT_TRUE(e.run.InterpreterEnabled());
  e.loop.AppIdle();
  EXPECT_NE(e.archives.ScriptText.position, 0u);  // the interpreter ran from the next pass
}

// The symbol "※" of GAIJI is drawn from "sys_gaiji"; without the picture the font draws it.
TEST_F(StartupFixture, GaijiSymbolsComeFromTheirPictureOrElseFromTheFont) {
  PutScripts("GAIJI:※\n");
  Bitmap symbols(24, 24);
  symbols.setPixel(0, 0, {200, 1, 1});
  for (const bool withPicture : {true, false}) {
    std::vector<gamedata::ArchiveEntry> pictures;
    if (withPicture) pictures.push_back({"sys_gaiji", gamedata::EncodePicture(symbols)});
    PutPictures(pictures);
    e.stage.GaijiImage = Bitmap();
    e.loop.FormCreate({});
    (void)e.stage.glyphs.cacheCount();  // the common characters come from the font first
    const int fetches = t.glyphs.fetches;
    e.stage.glyphs.RenderGlyph(0x81A6);
    if (withPicture) {
      EXPECT_EQ(e.stage.glyphs.GlyphCoverageCell.pixel(2, 2).b, 200);
    }
    EXPECT_EQ(t.glyphs.fetches, fetches + (withPicture ? 0 : 1));
  }
}

// No stored place: the window opens centred; a screen 600 pixels wide or less starts full screen.
// A stored place off the screen is pulled onto it by the window's own outer size.
TEST_F(StartupFixture, TheScreenSizePlacesTheWindowAndPicksFullScreen) {
  PutScripts();
  PutPictures();
  struct Case {
    int width, height;
    WindowSize outer;
    const char* stored;  // "Left,Top" or none
    int left, top, sMode;
  } cases[] = {
      {1920, 1080, {808, 604}, nullptr, (1920 - 808) / 2, (1080 - 604) / 2, 0},
      {600, 480, {808, 604}, nullptr, -104, -62, 2},
      {1024, 768, {800, 619}, nullptr, 112, 74, 0},
      {1280, 1024, {800, 619}, "5000,4000", 480, 405, 0},
      {1024, 768, {802, 640}, "5000,4000", 222, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.outer.width << "x"
                                    << c.outer.height << " " << (c.stored ? c.stored : "-"));
    window.screenWidth = c.width;
    window.screenHeight = c.height;
    window.outer = c.outer;
    if (c.stored) {
      const std::string place = c.stored;
      const size_t comma = place.find(',');
      WriteSetting(e, "Left", std::stoi(place.substr(0, comma)));
      WriteSetting(e, "Top", std::stoi(place.substr(comma + 1)));
    }
    e.loop.FormCreate({});
    EXPECT_EQ(window.left, c.left);
    EXPECT_EQ(window.top, c.top);
    EXPECT_EQ(e.settings.FullScreenSetting, c.sMode);
  }
}

// The installer is looked for in the engine's own folder only: one in the folder the engine
// was started from is never run.
TEST_F(StartupFixture, AnInstallerInTheWorkingFolderIsNotStarted) {
  PutScripts();
  PutPictures();
  gamedata::WriteFile(files::Join(t.dir.path(), "setup"), {'#', '!'});
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(t.dir.path());
  e.loop.FormCreate({});
  std::filesystem::current_path(before);
  EXPECT_TRUE(t.shell.started.empty());
  EXPECT_FALSE(e.run.QuitWithoutAsking());
}

TEST_F(StartupFixture, AnInstallerInTheEnginesFolderIsStartedAndTheEngineCloses) {
  PutScripts();
  PutPictures();
  gamedata::WriteFile(files::Join(t.platform.gameFolder, "SETUP"), {'#', '!'});
  e.loop.FormCreate({});
  ASSERT_EQ(t.shell.started.size(), 1u);
  EXPECT_EQ(t.shell.started[0].program, files::Join(t.platform.gameFolder, "SETUP"));
  EXPECT_TRUE(e.run.QuitWithoutAsking());
  EXPECT_EQ(window.closeRequests, 1);
  EXPECT_EQ(e.loop.StartPending, 1);  // start-up still ran once
}

// Start-up removes what the game's own writes left when killed, in the game folder, the save
// folder and beside the settings file's target, and nothing of the player's.
TEST_F(StartupFixture, StartUpRemovesOnlyTheGamesOwnTemporaryFiles) {
  PutScripts();
  PutPictures();
  const std::string& game = t.platform.gameFolder;
  const std::string save = files::Join(game, "save");
  std::filesystem::create_directories(save);
  std::filesystem::create_directories(t.platform.store.folder());
  // The settings file is a link to one kept elsewhere.
  const std::string kept = files::Join(game, "elsewhere");
  std::filesystem::create_directories(kept);
  gamedata::WriteFile(files::Join(kept, "reg.ini"), {});
  std::filesystem::create_symlink(files::Join(kept, "reg.ini"), t.platform.store.path());
  const long dead = 99999999;  // above any pid_max
  const std::pair<std::string, bool> cases[] = {
      {files::Join(save, "save01.dat"), true},
      {files::Join(game, "save0.dat"), true},
      {files::Join(game, "KAISO.DAT"), true},
      {t.platform.store.path(), true},
      {files::Join(kept, "reg.ini"), true},
      {files::Join(game, "notes.txt"), false},
      {files::Join(save, "diary"), false},
      {files::Join(game, "save01.dat"), false},  // a slot's name outside the save folder
      {files::Join(kept, "other.ini"), false},
  };
  for (const auto& [file, removed] : cases)
    gamedata::WriteFile(files::TempNameFor(file, dead), {1});
  e.loop.FormCreate({});
  for (const auto& [file, removed] : cases)
    EXPECT_EQ(files::Present(files::TempNameFor(file, dead)), !removed) << file;
}

// Slots are found in a save folder of any case, and so are the temporaries their writes left.
TEST_F(StartupFixture, StartUpCleansTheSaveFolderTheSlotsAreIn) {
  PutScripts();
  PutPictures();
  const std::string save = files::Join(t.platform.gameFolder, "SAVE");
  std::filesystem::create_directories(save);
  const long dead = 99999999;  // above any pid_max
  const std::string slotTemp = files::TempNameFor(files::Join(save, "save01.dat"), dead);
  const std::string diaryTemp = files::TempNameFor(files::Join(save, "diary"), dead);
  gamedata::WriteFile(slotTemp, {1});
  gamedata::WriteFile(diaryTemp, {1});
  ASSERT_EQ(e.screens.saveSlots.SlotPath(1), files::Join(save, "save01.dat"));
  e.loop.FormCreate({});
  EXPECT_FALSE(files::Present(slotTemp));
  EXPECT_TRUE(files::Present(diaryTemp));
}

TEST_F(StartupFixture, EndChoiceReplaySwitchesBackToRecording) {
  e.script.vars.S(SysVar::ChoiceRecordMode) = 2;
  e.script.vars.S(SysVar::ChoiceReplayIndex) = 7;
  e.script.EndChoiceReplay();
  EXPECT_EQ(e.script.vars.S(SysVar::ChoiceRecordMode), 1);
  EXPECT_EQ(e.script.vars.S(SysVar::ChoiceRecordCount), 7);
}

}  // namespace
}  // namespace qrl
