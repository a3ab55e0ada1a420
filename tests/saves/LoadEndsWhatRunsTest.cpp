// A small game played through start-up, idle passes, menus and clicks: a load or a return to
// the title replaces the game, so whatever ran for the old one (a staff roll, a background
// animation, an animation played once inside its command, an effect, a sleep, a video, a
// looping sound) ends and the loaded page or the title shows at once; and a blinking symbol
// blinks over what the screen shows now, a sprite moved under it included.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "screens/SaveFormats.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Effects.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "stage/Video.h"
#include "stage/sound/Sound.h"
#include "tests/support/PlayFixture.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/FrameMovieWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"
#include "tools/gamedata/VideoEncoder.h"
#include "tools/gamedata/ViriEncoder.h"

namespace qrl::test {
namespace {

constexpr Bgr kPic{90, 90, 90}, kSprite{0, 0, 255}, kSymbol{0, 255, 0};
constexpr Bgr kCard1{200, 0, 0}, kCard2{0, 200, 0}, kCard3{0, 0, 200};
constexpr Bgr kF0{200, 200, 0}, kF1{0, 200, 200}, kF2{200, 0, 200};
// Effects that last a minute: flashes, and a negative flash.
constexpr const char* kEffects = ":FLASH\nFGGG,30000,F,30000\n:NEGA\nN,30000,30000\n";
// Where the loaded page's picture shows, clear of the window (20, 420, 760 x 160), inside the
// roll's text box.
constexpr int kProbeX = 400, kProbeY = 300;

Bitmap Solid(int w, int h, Bgr c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}
// A picture left, its mask right: opaque (white) over the left `opaqueWidth` columns only.
Bitmap RightMasked(int w, int h, Bgr c, int opaqueWidth) {
  Bitmap b(2 * w, h);
  b.fillRect({0, 0, w, h}, c);
  b.fillRect({w, 0, opaqueWidth, h}, {255, 255, 255});
  return b;
}
Bgr Opaque(Bgr c) {
  auto full = [](uint8_t v) { return static_cast<uint8_t>(v * 255 >> 8); };
  return {full(c.b), full(c.g), full(c.r)};
}

struct LoadEndsWhatRuns : PlayFixture {
  // Builds the game around `script` as "main" and starts it.
  void Play(const std::string& script) {
    const std::string config =
        "TITLE:t\nTXW_OFS_X:20\nTXW_OFS_Y:420\nTXW_SIZE_X:760\nTXW_SIZE_Y:160\n"
        "TX_OFS_X:30\nTX_OFS_Y:14\nTX_PITCH_X:12\nTX_PITCH_Y:34\nMOJI_MAX_X:54\nMOJI_MAX_Y:3\n"
        "FONT_SIZE:22\nTACHI_TYPE:1\nZVD_ANIM:1\nZVD_SE:3\nZVD_OGG:3\nEND\n";
    const std::string roll =
        "*RESET\n*GRA card1,0\n*WAIT 30\n*GRA card2,1\n*WAIT 60\n"
        "*CENTER XY\nおわり\n*PUT 1\n*WAIT 90\n*ERA 1\n*GRA card3,1\n"
        "*WAIT 120\n";
    const std::string folder = t.platform.gameFolder;
    gamedata::WriteFile(
        files::Join(folder, "zv_data.qrl"),
        gamedata::WriteArchive(IndexLayout::Script,
                               {{"_config", gamedata::EncodeScript(config)},
                                {"main", gamedata::EncodeScript(script)},
                                {"staffroll", gamedata::EncodeScript(roll)},
                                {"effect", gamedata::EncodeScript(kEffects)},
                                {"stitle", gamedata::EncodeScript("@bg f2,4\nたいとる。\n\\\n")}}));
    Bitmap skin(760, 320);
    skin.fillRect({0, 0, 760, 160}, {40, 40, 40});
    skin.fillRect({0, 160, 760, 160}, {128, 128, 128});
    std::vector<gamedata::ArchiveEntry> pictures;
    auto add = [&](const char* name, const Bitmap& b) {
      pictures.push_back({name, gamedata::EncodePicture(b)});
    };
    add("sys_tw", skin);
    add("pic", Solid(800, 600, kPic));
    add("card1", Solid(800, 600, kCard1));
    add("card2", Solid(800, 600, kCard2));
    add("card3", Solid(800, 600, kCard3));
    add("f0", Solid(800, 600, kF0));
    add("f1", Solid(800, 600, kF1));
    add("f2", Solid(800, 600, kF2));
    add("spr", RightMasked(200, 400, kSprite, 200));
    add("wide", Solid(1600, 600, kCard2));         // scrolled over
    add("sym", RightMasked(64, 64, kSymbol, 32));  // the symbol's right half lets the ground show
    add("sys_sww", Solid(400, 80, {255, 255, 255}));  // the menu's options, opaque
    add("sys_sww2", Solid(400, 80, {255, 255, 255}));
    for (const char* name : {"efx_000", "efx_001"}) add(name, RightMasked(800, 600, kF0, 800));
    gamedata::WriteFile(files::Join(folder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    // The third effect archive holds the looping effects.
    const auto rain =
        gamedata::EncodeViriEffect(gamedata::SynthesizeTone(1, 22050, 22050, 440, 8000));
    gamedata::WriteFile(files::Join(folder, "zv_se2.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, {{"rain", *rain}}));
    // A frame movie of 10 s.
    gamedata::MovieRecord movie;
    movie.period = 1000;
    movie.width = 800;
    movie.height = 600;
    for (int i = 0; i < 10; ++i)
      movie.frames.push_back(
          {0, 0, 0, gamedata::EncodePicture(Solid(800, 600, i % 2 ? kF0 : kF1))});
    gamedata::WriteFile(
        files::Join(folder, "zv_anim.qrl"),
        gamedata::WriteArchive(IndexLayout::Resource, {{"mov", gamedata::WriteFrameMovie(movie)}}));
    window.onSlotDialog = [this](int) { (void)e.screens.saveSlots.LoadSlot(1, true); };
    e.window = &window;
    e.loop.FormCreate({});
  }
  Bgr At(int x, int y) const { return e.PB.picture().pixel(x, y); }
  // A voice of 20 s, "VOICE".
  void WriteVoice() {
    const auto voice =
        gamedata::EncodeOggVorbis(gamedata::SynthesizeTone(1, 22050, 20 * 22050, 440, 8000));
    ASSERT_TRUE(voice);
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_ogg3.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, {{"VOICE", *voice}}));
  }
  // The thumbnail's pixel at (x, y) of a slot file (160 x 120, top row first).
  Bgr Thumbnail(int slot, int x, int y) {
    const Bytes f = *files::ReadAll(e.screens.saveSlots.SlotPath(slot), files::kAnySize);
    const uint8_t* p = f.data() + savefmt::kThumbnail + (static_cast<size_t>(y) * 160 + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

// From the menu bar, while a command shows something of its own and waits inside it.
struct MenuLoadCase {
  const char* line;
  uint32_t loadAt;  // ms into the command
  // The player's setting that shows every picture at once: the load then takes no time.
  int32_t graphicsMode = 0;
};
void PrintTo(const MenuLoadCase& c, std::ostream* os) {
  *os << c.line << " at " << c.loadAt << " ms, graphics mode " << c.graphicsMode;
}
struct MenuLoadDuring : LoadEndsWhatRuns, ::testing::WithParamInterface<MenuLoadCase> {};

TEST_P(MenuLoadDuring, EndsWhatTheCommandShowsAndShowsTheLoadedPage) {
  const MenuLoadCase c = GetParam();
  Play(std::string("@bg pic,4\nいち。\n\\\n") + c.line + "\nに。\n\\\n");
  e.settings.GraphicsMode = c.graphicsMode;
  ToPageEnd();
  ASSERT_EQ(At(kProbeX, kProbeY), kPic);
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(1, true));
  const uint32_t start = t.clock.tickCount();
  uint32_t loadedAt = 0;
  t.pump.hook = [&] {
    if (loadedAt != 0 || t.clock.tickCount() - start < c.loadAt) return;
    loadedAt = t.clock.tickCount();
    e.loop.MenuItemClick(MenuItem::N20);
  };
  Click();
  t.pump.hook = nullptr;
  ASSERT_NE(loadedAt, 0u);
  EXPECT_LT(t.clock.tickCount() - loadedAt, 1500u) << "it ends with the load";
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_NE(e.run.WaitKind(), WaitKind::None) << "the loaded page waits for its click";
  for (int i = 0; i < 30; ++i) {
    Pass();
    ASSERT_EQ(At(kProbeX, kProbeY), kPic) << "pass " << i;
  }
  EXPECT_EQ(e.stage.ScreenImage.pixel(kProbeX, kProbeY), kPic) << "a repaint shows it";
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(2, true));
  EXPECT_EQ(Thumbnail(2, 80, 20), kPic);
}

INSTANTIATE_TEST_SUITE_P(Commands, MenuLoadDuring,
                         ::testing::Values(
                             // The staff roll in a wait, in a picture's fade, in its text's
                             // fade in and fade out; an animation played once; a picture
                             // shown for a while.
                             MenuLoadCase{"@roll staffroll", 2000},
                             MenuLoadCase{"@roll staffroll", 3200},
                             MenuLoadCase{"@roll staffroll", 9500},
                             MenuLoadCase{"@roll staffroll", 18500},
                             MenuLoadCase{"@bg_anim 30,f0,f1,f2,>0120120", 1000},
                             MenuLoadCase{"@bg_anim 30,f0,f1,f2,>0120120", 20, 1},
                             MenuLoadCase{"@direct card1,20000,0,0", 1000}));

// From the menu bar while the chosen option blinks: the loaded page shows and goes on from
// where it was saved, not from the option chosen in the game it replaced.
TEST_F(LoadEndsWhatRuns, ALoadWhileTheChosenOptionBlinksGoesOnFromTheLoadedPage) {
  Play(
      "@bg pic,4\nいち。\n\\\n@bg f0,4\n@select\n{Left\n@bg f1,4\nA\n\\\n{Right\n@bg "
      "f2,4\nB\n\\\n}\n");
  ToPageEnd();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(1, true));
  Click();
  ToPageEnd();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  auto& choices = e.script.choices;
  const int x = 400, y = choices.ChoiceMenuTop + choices.ChoicePitch() * 3 / 2;  // "Right"
  e.loop.PBMouseMove(x, y);
  ASSERT_EQ(choices.SelectedChoice, 2);
  bool loaded = false;
  t.pump.hook = [&] {
    if (loaded || e.run.SelectMode() != SelectMode::TextChoice) return;
    loaded = true;
    e.loop.MenuItemClick(MenuItem::N20);
  };
  Click(x, y);
  t.pump.hook = nullptr;
  ASSERT_TRUE(loaded);
  EXPECT_NE(e.run.WaitKind(), WaitKind::None) << "the loaded page waits for its click";
  for (int i = 0; i < 30; ++i) {
    Pass();
    ASSERT_EQ(At(kProbeX, kProbeY), kPic) << "pass " << i;
  }
  Click();
  ToPageEnd();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::TextChoice) << "the loaded game's next lines";
  EXPECT_EQ(At(kProbeX, kProbeY), kF0);
}

// The quick load's question, answered yes at a page while a background animation runs.
TEST_F(LoadEndsWhatRuns, AQuickLoadEndsARunningBackgroundAnimation) {
  Play("@bg pic,4\nいち。\n\\\n@bg_anim 5,f0,f1,f2\nに。\n\\\n@load 99\nさん。\n\\\n");
  ToPageEnd();
  e.screens.saveSlots.QuickSave();
  Click();
  ToPageEnd();
  ASSERT_TRUE(e.stage.backgroundAnimation.BgAnimRunning());
  Click();
  ASSERT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  e.loop.PBMouseMove(330, 208);  // on "yes"
  Click(330, 208);
  EXPECT_FALSE(e.stage.backgroundAnimation.BgAnimRunning());
  EXPECT_NE(e.run.WaitKind(), WaitKind::None);
  for (int i = 0; i < 60; ++i) {
    Pass();
    ASSERT_EQ(At(kProbeX, kProbeY), kPic) << "pass " << i;
  }
}

// The title's question, answered yes while the staff roll runs: the roll ends and the title
// shows, as after a load.
TEST_F(LoadEndsWhatRuns, AReturnToTheTitleEndsTheStaffRoll) {
  Play("@bg pic,4\nいち。\n\\\n@roll staffroll\nに。\n\\\n");
  ToPageEnd();
  const uint32_t start = t.clock.tickCount();
  int step = 0;
  t.pump.hook = [&] {
    const uint32_t at = t.clock.tickCount() - start;
    if (step == 0 && at >= 2000) {
      ++step;
      e.loop.MenuItemClick(MenuItem::N15);
    } else if (step == 1 && at >= 2500) {
      ++step;
      e.loop.PBMouseMove(330, 208);  // on "yes"
      e.loop.PBMouseDown(Loop::MouseButton::Left, 330, 208);
    }
  };
  Click();
  t.pump.hook = nullptr;
  ASSERT_EQ(step, 2);
  EXPECT_LT(t.clock.tickCount() - start, 4000u) << "it ends with the return";
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  ToPageEnd();
  for (int i = 0; i < 30; ++i) {
    Pass();
    ASSERT_EQ(At(kProbeX, kProbeY), kF2) << "pass " << i;
  }
}

// The title's question, answered yes while something of the scene runs: a command with its
// own waits, the sleep's wait, a looping sound. All of it ends at once and the title shows.
// The player's mode from the click that starts the case.
enum class PlayMode { Normal, Auto, Skip };
// Pages enough to last through the case in auto mode or skipping.
const std::string kPages = [] {
  std::string pages;
  for (int i = 0; i < 200; ++i) pages += "あ。\n\\\n";
  return pages;
}();

struct TitleCase {
  const char* name;
  std::string line;
  bool video = false;     // the game folder holds a video of 10 s
  bool voice = false;     // and a voice of 20 s
  uint32_t askAt = 1000;  // ms after the click that starts it
  PlayMode mode = PlayMode::Normal;
};
void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.name;
}
// A question answered yes while the case's line runs. Start plays the line after a first page;
// AnswerYesWhileItRuns, `c.askAt` ms after the click that starts the line, opens the question
// of `item` and answers yes half a second later (`onAsk` runs as the question is asked,
// `onAnswer` just before the yes) and returns the tick of the yes.
struct RunsDuring : LoadEndsWhatRuns, ::testing::WithParamInterface<TitleCase> {
  void Start(const TitleCase& c, const std::string& firstPage) {
    if (c.video) {
      gamedata::VideoSpec video;
      video.frames.assign(250, kCard1);
      ASSERT_TRUE(gamedata::EncodeVideo(files::Join(t.platform.gameFolder, "op.mpg"), video));
    }
    if (c.voice) WriteVoice();
    Play(firstPage + c.line + "\nに。\n\\\n");
    ToPageEnd();
  }
  uint32_t AnswerYesWhileItRuns(
      const TitleCase& c, MenuItem item, const std::function<void()>& onAsk = [] {},
      const std::function<void()>& onAnswer = [] {}) {
    const uint32_t start = t.clock.tickCount();
    uint32_t answeredAt = 0;
    int step = 0;
    const auto act = [&] {
      const uint32_t at = t.clock.tickCount() - start;
      if (step == 0 && at >= c.askAt) {
        ++step;
        onAsk();
        e.loop.MenuItemClick(item);
      } else if (step == 1 && at >= c.askAt + 500) {
        ++step;
        onAnswer();
        answeredAt = t.clock.tickCount();
        e.loop.PBMouseMove(330, 208);  // on "yes"
        e.loop.PBMouseDown(Loop::MouseButton::Left, 330, 208);
        e.loop.PBMouseUp(Loop::MouseButton::Left, 330, 208);
      }
    };
    t.pump.hook = act;
    e.loop.PBMouseDown(Loop::MouseButton::Left, 400, 300);
    e.loop.PBMouseUp(Loop::MouseButton::Left, 400, 300);
    if (c.mode == PlayMode::Auto) e.script.AutoLevel() = 4;
    if (c.mode == PlayMode::Skip) e.run.SkippingOn();
    Pass(8);
    for (int i = 0; i < 200 && step < 2; ++i) {
      Pass();
      act();
    }
    t.pump.hook = nullptr;
    EXPECT_EQ(step, 2) << "the question was asked and answered";
    return answeredAt;
  }
};
using TitleDuring = RunsDuring;

TEST_P(TitleDuring, EndsWhatRunsAndTheTitleShows) {
  const TitleCase c = GetParam();
  Start(c, "@bg pic,4\n@spr spr,3\nいち。\n\\\n");
  Bgr shown{}, asked{};  // where the question's band darkens the screen
  const uint32_t answeredAt = AnswerYesWhileItRuns(
      c, MenuItem::N15, [&] { shown = At(20, 200); }, [&] { asked = At(20, 200); });
  // The question darkens what the screen showed and stays: what runs keeps still under it.
  const auto dark = [](uint8_t v) { return static_cast<uint8_t>(v * 63 >> 8); };
  EXPECT_EQ(asked, (Bgr{dark(shown.b), dark(shown.g), dark(shown.r)}));
  for (int i = 0; i < 20; ++i) Pass();
  EXPECT_LT(t.clock.tickCount() - answeredAt, 1500u) << "it ends with the return";
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "STITLE");
  EXPECT_EQ(e.run.PromptKind(), PromptKind::None);
  EXPECT_EQ(At(kProbeX, kProbeY), kF2) << "the title's picture";
  EXPECT_FALSE(e.run.InputLocked());
  EXPECT_FALSE(e.run.AnimationRunning());
  EXPECT_EQ(e.sound.LoopSeName, "");
  EXPECT_EQ(e.sound.Channel(kSeLoopChannel), nullptr) << "the scene's looping sound stops";
  EXPECT_EQ(e.sound.Channel(kVoiceChannel), nullptr) << "the scene's voice stops";
  EXPECT_FALSE(e.script.interpreter.VoiceWait);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, TitleDuring,
    ::testing::Values(
        TitleCase{"bg_anim_once", "@bg_anim 100,f0,f1,f2,>012"},
        TitleCase{"effect", "@effect FLASH"}, TitleCase{"efxanim", "@efxanim efx,3000,0,1,0,1"},
        TitleCase{"shake", "@shake 0,2000,100"}, TitleCase{"sprite_walk", "@sprmv spr,150,0,20000"},
        TitleCase{"negative_flash", "@effect NEGA"}, TitleCase{"sleep", "@sleep 20000"},
        TitleCase{"text_wait", "あ%99999"}, TitleCase{"seloop", "@seloop rain\nさん。\n\\"},
        TitleCase{"movie", "@movie op.mpg", true}, TitleCase{"transition", "!S016=16\n@bg f0,6"},
        TitleCase{"wipe", "!S016=16\n@bg f0,13"}, TitleCase{"timed_fade", "@bg f0,6400"},
        TitleCase{"scroll", "@scroll wide,1,10,4"},
        TitleCase{"window_close", "@win_close", false, false, 100},
        TitleCase{"frame_movie", "@anim mov,0,0,0"},
        TitleCase{"voice_wait", "@cv VOICE\n@wait_v_end", false, true},
        TitleCase{"auto", kPages, false, false, 1000, PlayMode::Auto},
        TitleCase{"skip", kPages, false, false, 1000, PlayMode::Skip}));

// The quick load's question, answered yes while the same runs: it ends at once, the loaded
// page shows with its window, and its first click turns it.
using QuickLoadDuring = RunsDuring;

TEST_P(QuickLoadDuring, EndsWhatRunsAndTheFirstClickTurnsTheLoadedPage) {
  const TitleCase c = GetParam();
  Start(c, "@bg pic,4\nいち。\n\\\n");
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(99, true));
  const uint32_t answeredAt = AnswerYesWhileItRuns(c, MenuItem::N5);
  EXPECT_LT(t.clock.tickCount() - answeredAt, 2500u) << "it ends with the load";
  ToPageEnd();
  for (int i = 0; i < 30; ++i) {
    Pass();
    ASSERT_EQ(At(kProbeX, kProbeY), kPic) << "pass " << i;
  }
  EXPECT_TRUE(e.stage.messageWindow.WindowShown()) << "the loaded page's window";
  EXPECT_FALSE(e.run.InputLocked());
  EXPECT_FALSE(e.run.AnimationRunning());
  EXPECT_FALSE(e.script.interpreter.VoiceWait);
  EXPECT_FALSE(e.run.Skipping()) << "a load stops skipping";
  EXPECT_EQ(e.script.AutoLevel(), 0) << "and auto mode";
  ASSERT_NE(e.run.WaitKind(), WaitKind::None) << "the loaded page waits for its click";
  e.loop.PBMouseDown(Loop::MouseButton::Left, 400, 300);
  EXPECT_EQ(e.run.WaitKind(), WaitKind::None) << "the first click turns it";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, QuickLoadDuring,
    ::testing::Values(TitleCase{"transition", "!S016=16\n@bg f0,6"},
                      TitleCase{"wipe", "!S016=16\n@bg f0,13"},
                      TitleCase{"timed_fade", "@bg f0,6400"},
                      TitleCase{"scroll", "@scroll wide,1,10,4"},
                      TitleCase{"window_close", "@win_close", false, false, 100},
                      TitleCase{"window_open", "@win_close\n@win_open", false, false, 500},
                      TitleCase{"frame_movie", "@anim mov,0,0,0"},
                      TitleCase{"voice_wait", "@cv VOICE\n@wait_v_end", false, true},
                      TitleCase{"auto", kPages, false, false, 1000, PlayMode::Auto},
                      TitleCase{"skip", kPages, false, false, 1000, PlayMode::Skip}));

// Answered no, the question goes and the animation goes on from the frame it stood at: the
// time the question was open does not count.
TEST_F(LoadEndsWhatRuns, ANoToTheTitleLetsTheAnimationGoOnWhereItStood) {
  Play("@bg pic,4\nいち。\n\\\n@bg_anim 100,f0,f1,f2,>012\nに。\n\\\n");  // 3 s a frame
  ToPageEnd();
  const uint32_t start = t.clock.tickCount();
  int step = 0;
  uint32_t f1At = 0;
  t.pump.hook = [&] {
    const uint32_t at = t.clock.tickCount() - start;
    if (step == 0 && at >= 1000) {
      ++step;
      e.loop.MenuItemClick(MenuItem::N15);
    } else if (step == 1 && at >= 5000) {
      ++step;
      e.loop.PBMouseMove(600, 208);  // off "yes"
      e.loop.PBMouseDown(Loop::MouseButton::Left, 600, 208);
      EXPECT_EQ(At(20, 200), kF0) << "the frame shows again where the question was";
    }
    if (f1At == 0 && At(20, 300) == kF1) f1At = at;
  };
  Click();
  t.pump.hook = nullptr;
  ASSERT_EQ(step, 2);
  EXPECT_GE(f1At, 6900u);
  EXPECT_LE(f1At, 7100u);
  ToPageEnd();
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "main");
  EXPECT_EQ(At(kProbeX, kProbeY), kF2) << "the animation's last frame";
}

// A load during a sleep: the loaded page's first click turns it; the old sleep ends with the
// game it was part of.
TEST_F(LoadEndsWhatRuns, TheFirstClickAfterALoadDuringASleepTurnsTheLoadedPage) {
  Play("@bg pic,4\nいち。\n\\\n@sleep 20000\nに。\n\\\n");
  ToPageEnd();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(1, true));
  Click();
  ASSERT_GT(e.script.interpreter.WaitCounter, 0);
  e.loop.MenuItemClick(MenuItem::N20);
  ToPageEnd();
  ASSERT_NE(e.run.WaitKind(), WaitKind::None);
  e.loop.PBMouseDown(Loop::MouseButton::Left, 400, 300);
  EXPECT_EQ(e.run.WaitKind(), WaitKind::None) << "the page turns";
  EXPECT_EQ(e.stage.transitions.WaitCutByClick(), 0) << "no sleep was cut";
}

// A load while a video plays, in its first ticks and later: the video ends with the game it
// was part of, and with it its hold on input, so the loaded page takes a quick save and a
// click at once.
TEST_F(LoadEndsWhatRuns, ALoadDuringAVideoEndsItAndItsHoldOnInput) {
  gamedata::VideoSpec video;
  video.frames.assign(250, kCard1);  // 10 s
  ASSERT_TRUE(gamedata::EncodeVideo(files::Join(t.platform.gameFolder, "op.mpg"), video));
  Play("!S000=0\n@bg pic,4\nいち。\n\\\n@movie op.mpg\nに。\n\\\n");  // saves allowed
  ToPageEnd();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(1, true));
  for (const int passes : {10, 150}) {
    SCOPED_TRACE(passes);
    Click();
    ASSERT_TRUE(e.stage.video.Panel2Visible);
    Pass(passes);
    e.loop.MenuItemClick(MenuItem::N20);
    EXPECT_FALSE(e.stage.video.Panel2Visible);
    EXPECT_FALSE(e.run.InputLocked());
    ToPageEnd();
    EXPECT_EQ(At(kProbeX, kProbeY), kPic);
    std::filesystem::remove(e.screens.saveSlots.SlotPath(99));
    e.loop.FormKeyPress('q');
    EXPECT_TRUE(files::Exists(e.screens.saveSlots.SlotPath(99))) << "the quick save";
    e.loop.PBMouseDown(Loop::MouseButton::Left, 400, 300);
    EXPECT_EQ(e.run.WaitKind(), WaitKind::None) << "the page turns";
  }
}

// The symbol blinks over the sprite that walked under it, on every page after the move.
TEST_F(LoadEndsWhatRuns, ASymbolBlinksOverWhatTheScreenShowsNow) {
  Play(
      "@bg pic,4\n@spr spr,3\nいち。\n\\\n@manpu sym,2,100,100\nに。\n\\\n"
      "@sprmv spr,150,0,20\nさん。\n\\\nよん。\n\\\n");
  ToPageEnd();
  Click();
  ToPageEnd();
  ASSERT_TRUE(e.stage.effects.Manpu.active);
  const int groundX = 100 + 48, symbolX = 100 + 8, y = 110;  // right of the symbol, and on it
  ASSERT_EQ(At(groundX, y), kPic);
  // While the sprite walks, each step is the screen picture (a repaint shows it) and the
  // symbol blinks over it.
  int walkSteps = 0, differs = 0;
  t.pump.hook = [&] {
    ++walkSteps;
    e.loop.Timer1Timer();
    for (int x = 0; x < 800; x += 10)
      differs += At(x, y) == e.stage.ScreenImage.pixel(x, y) || (x >= 100 && x < 132) ? 0 : 1;
  };
  for (const char* page : {"さん", "よん"}) {
    Click();
    t.pump.hook = nullptr;
    ToPageEnd();
    ASSERT_EQ(e.stage.ScreenImage.pixel(groundX, y), Opaque(kSprite)) << page;
    std::string seen;
    for (int i = 0; i < 40; ++i) {
      Pass();
      EXPECT_EQ(At(groundX, y), Opaque(kSprite)) << page << " pass " << i;
      const Bgr s = At(symbolX, y);
      seen += s == Opaque(kSymbol) ? 'S' : s == Opaque(kSprite) ? '-' : '?';
    }
    EXPECT_NE(seen.find('S'), std::string::npos) << page << ": " << seen;
    EXPECT_EQ(seen.find('?'), std::string::npos) << page << ": " << seen;
  }
  EXPECT_GT(walkSteps, 10);
  EXPECT_EQ(differs, 0);
}

}  // namespace
}  // namespace qrl::test
