// A small game played through the engine's start-up, idle passes and input: after each
// picture command the screen keeps its window and buttons, and a repaint (the window mapped
// again, a dialog closing) shows what was on the screen before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devtools/DevTools.h"
#include "engine/resources/Archives.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "screens/Backlog.h"
#include "screens/ConfigScreen.h"
#include "screens/PanicScreen.h"
#include "screens/Screens.h"
#include "screens/SettingsDialog.h"
#include "screens/WindowErase.h"
#include "stage/BackgroundAnimation.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "tests/support/PlayFixture.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/FrameMovieWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

constexpr Bgr kOld{90, 90, 90}, kA{200, 0, 0}, kB{0, 200, 0}, kC{0, 0, 200};
constexpr Bgr kButton{10, 20, 30}, kSprite{0, 0, 255}, kDirect{0, 120, 250}, kMovie{30, 160, 90};
constexpr Bgr kChoice{70, 20, 20}, kChoiceLit{20, 200, 200};
// The window at (20, 420), 760 x 160; the skip button inside it at (700, 130).
constexpr int kButtonX = 725, kButtonY = 555;

Bitmap Solid(int w, int h, Bgr c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}
// A picture over its opaque mask in the lower half.
Bitmap LowerMasked(int w, int h, Bgr c) {
  Bitmap b(w, 2 * h);
  b.fill({255, 255, 255});
  b.fillRect({0, 0, w, h}, c);
  return b;
}
Bitmap RightMasked(int w, int h, Bgr c) {
  Bitmap b(2 * w, h);
  b.fill({255, 255, 255});
  b.fillRect({0, 0, w, h}, c);
  return b;
}
// A colour under the window skin ({40, 40, 40} at opacity 128).
Bgr UnderWindow(Bgr c) {
  auto half = [](uint8_t v) { return static_cast<uint8_t>((v * 127 + 40 * 128) >> 8); };
  return {half(c.b), half(c.g), half(c.r)};
}
Bgr Opaque(Bgr c) {
  auto full = [](uint8_t v) { return static_cast<uint8_t>(v * 255 >> 8); };
  return {full(c.b), full(c.g), full(c.r)};
}

struct Repaint : PlayFixture {
  // Builds the game around `script` as "main" (with `config` lines of its own) and starts it.
  void Play(const std::string& script, const std::string& more = "") {
    const std::string config =
        more +
        "TITLE:t\nTXW_OFS_X:20\nTXW_OFS_Y:420\nTXW_SIZE_X:760\nTXW_SIZE_Y:160\n"
        "TX_OFS_X:30\nTX_OFS_Y:14\nTX_PITCH_X:12\nTX_PITCH_Y:34\nMOJI_MAX_X:54\nMOJI_MAX_Y:3\n"
        "FONT_SIZE:22\nTACHI_TYPE:1\nZVD_ANIM:1\nQB_MS:1,20,10,700,130,0,0\n"
        "SELECT_Y_POS:300\nSELECT_Y_PITCH:40\nEND\n";
    const std::string folder = t.platform.gameFolder;
    gamedata::WriteFile(
        files::Join(folder, "zv_data.qrl"),
        gamedata::WriteArchive(IndexLayout::Script, {{"_config", gamedata::EncodeScript(config)},
                                                     {"main", gamedata::EncodeScript(script)}}));
    Bitmap skin(760, 320);
    skin.fillRect({0, 0, 760, 160}, {40, 40, 40});
    skin.fillRect({0, 160, 760, 160}, {128, 128, 128});
    std::vector<gamedata::ArchiveEntry> pictures;
    auto add = [&](const char* name, const Bitmap& b) {
      pictures.push_back({name, gamedata::EncodePicture(b)});
    };
    add("sys_tw", skin);
    add("sys_qbtn1", LowerMasked(20, 10, kButton));
    add("old", Solid(800, 600, kOld));
    add("fa", Solid(800, 600, kA));
    add("fb", Solid(800, 600, kB));
    add("fc", Solid(800, 600, kC));
    add("spr", RightMasked(60, 200, kSprite));
    add("dir", Solid(200, 100, kDirect));
    add("sys_sww", LowerMasked(400, 40, kChoice));
    add("sys_sww2", LowerMasked(400, 40, kChoiceLit));
    add("cfg_base", Solid(800, 600, kA));
    add("cfg_parts", Solid(800, 600, kB));
    gamedata::WriteFile(files::Join(folder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    gamedata::MovieRecord movie;
    movie.period = 100;
    movie.width = 400;
    movie.height = 300;
    for (int k = 0; k < 3; ++k)
      movie.frames.push_back({0, 0, 0, gamedata::EncodePicture(Solid(400, 300, kMovie))});
    gamedata::WriteFile(
        files::Join(folder, "zv_anim.qrl"),
        gamedata::WriteArchive(IndexLayout::Resource, {{"mv", WriteFrameMovie(movie)}}));
    e.window = &window;
    e.loop.FormCreate({});
  }
  Bgr At(int x, int y) const { return e.PB.picture().pixel(x, y); }
  bool ButtonShown() const { return At(kButtonX, kButtonY) == Opaque(kButton); }
  // Where a repaint differs from the screen before it ("" when it does not).
  std::string RepaintDiffers() {
    const Bitmap before = e.PB.picture();
    e.PB.picture().fill({1, 2, 3});
    e.loop.PBPaint();
    const Bitmap& after = e.PB.picture();
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (!(after.pixel(x, y) == before.pixel(x, y)))
          return "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
  }
};

// The move ends inside its animation, where the buttons cannot be drawn: the window it leaves
// is not kept for the pages after it.
TEST_F(Repaint, TheButtonsStayOnEveryPageAfterASpriteMove) {
  Play("@bg old,4\nいち。\n\\\n@sprmv spr,100,0,6\nに。\n\\\nさん。\n\\\nよん。\n\\\n");
  ToPageEnd();
  ASSERT_TRUE(ButtonShown());
  for (const char* page : {"に", "さん", "よん"}) {
    Click();
    ToPageEnd();
    EXPECT_TRUE(ButtonShown()) << page;
    EXPECT_EQ(RepaintDiffers(), "") << page;
    EXPECT_TRUE(ButtonShown()) << page;
  }
  EXPECT_EQ(e.script.vars.S(SysVar::SpriteLayoutX, 0), 100);
}

// The script's click action closes the question and keeps the screen: without its band.
TEST_F(Repaint, AQuestionClosedByTheScriptsClickActionTakesItsBandAlong) {
  Play("@bg old,4\nいち。\n\\\n!S056=56\n@load 99\nに。\n\\\n");
  ToPageEnd();
  Click();
  ASSERT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  ASSERT_NE(At(400, 160), kOld);
  Click(420, 208);  // on "no"
  EXPECT_EQ(e.run.PromptKind(), PromptKind::None);
  EXPECT_EQ(At(400, 160), kOld);
  EXPECT_EQ(RepaintDiffers(), "");
  ToPageEnd();
  EXPECT_EQ(At(400, 160), kOld) << "the next page";
  EXPECT_EQ(RepaintDiffers(), "");
}

// The screen image keeps a menu and the question unlit; a repaint (the window restored or
// mapped again) shows the answer under the pointer still lit, the one a click then takes.
TEST_F(Repaint, ARepaintKeepsTheAnswerAClickTakesLit) {
  Play("@bg old,4\nいち。\n\\\n@load 99\n@select\n{Left\nA\n{Right\nB\n}\n");
  ToPageEnd();
  Click();
  ASSERT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  e.loop.PBMouseMove(320, 200);                 // on "yes"
  ASSERT_EQ(At(302, 197), (Bgr{0, 255, 255}));  // lit
  EXPECT_EQ(RepaintDiffers(), "") << "yes under the pointer";
  e.loop.PBMouseMove(420, 300);  // away: "no"
  EXPECT_EQ(RepaintDiffers(), "") << "no";

  Click(420, 300);  // no: the script goes on to the menu
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  for (const int row : {1, 2}) {
    const int y = 260 + 40 * row - 20;
    e.loop.PBMouseMove(400, y);
    ASSERT_EQ(At(250, y), Opaque(kChoiceLit)) << row;
    EXPECT_EQ(RepaintDiffers(), "") << "option " << row;
  }
  Click(400, 320);  // the lit one
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(e.script.choices.SelectedChoice, 2);
}

// A screen that covers the menu and goes (the settings screen, the backlog, the panic screen,
// the erased window, the quick-load question answered no) shows no lit option over itself and
// gives the menu back with the option a click takes still lit.
TEST_F(Repaint, AMenuComesBackWithTheOptionAClickTakesLit) {
  const struct {
    const char* name;
    std::function<void(Repaint&)> cover, go;
    bool coversTheOption;
  } screens[] = {
      {"settings screen",
       [](Repaint& r) {
         r.e.screens.configScreen.OpenConfig();
         ASSERT_TRUE(r.e.screens.configScreen.ConfigScreenOpen);
       },
       [](Repaint& r) { r.e.screens.configScreen.CloseConfigScreen(); }, true},
      {"backlog",
       [](Repaint& r) {
         r.e.screens.backlog.OpenBacklog();
         ASSERT_TRUE(r.e.screens.backlog.BacklogShown);
       },
       [](Repaint& r) { r.e.screens.backlog.CloseBacklog(); }, true},
      {"panic screen",
       [](Repaint& r) {
         r.e.screens.panicScreen.ShowPanicScreen();
         ASSERT_TRUE(r.e.screens.panicScreen.PanicScreenShown);
       },
       [](Repaint& r) { r.e.screens.panicScreen.ClosePanicScreen(); }, true},
      {"erased window",
       [](Repaint& r) {
         r.e.screens.windowErase.EraseMessageWindow();
         ASSERT_EQ(r.e.run.ScreenMode(), ScreenMode::WindowErased);
       },
       [](Repaint& r) { r.e.screens.windowErase.RestoreErasedWindow(); }, true},
      {"quick-load question",
       [](Repaint& r) {
         r.e.loop.MenuItemClick(MenuItem::N5);
         ASSERT_EQ(r.e.run.PromptKind(), PromptKind::QuickLoad);
       },
       [](Repaint& r) { r.Click(420, 300); },  // no
       false},
  };
  Play("!S028=1\n@bg old,4\nいち。\n\\\n@select\n{Left\nA\n{Right\nB\n}\n",
       "CFG_GRA:cfg_base,cfg_parts\n");
  ToPageEnd();
  Click();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  e.loop.PBMouseMove(400, 320);
  ASSERT_EQ(At(250, 320), Opaque(kChoiceLit));
  for (const auto& s : screens) {
    s.cover(*this);
    if (s.coversTheOption) {
      EXPECT_NE(At(250, 320), Opaque(kChoiceLit)) << s.name << ": lit over the screen";
      EXPECT_EQ(RepaintDiffers(), "") << s.name << " open";
    }
    s.go(*this);
    ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice) << s.name;
    EXPECT_EQ(At(250, 320), Opaque(kChoiceLit)) << s.name << ": the option a click takes";
    EXPECT_EQ(At(250, 280), Opaque(kChoice)) << s.name;
    EXPECT_EQ(RepaintDiffers(), "") << s.name;
  }
  Click(400, 500);  // off the menu, where the pointer was left
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(e.script.choices.SelectedChoice, 2);
}

// The pointer moved while a screen or a dialog covered the menu: as it goes, the option now
// under the pointer is lit and is the one a click takes, not the one lit before.
TEST_F(Repaint, AfterAScreenClosesTheOptionUnderThePointerIsLit) {
  constexpr int kFirst = 280, kSecond = 320;  // the two options' rows
  const auto moveToFirst = [](Repaint& r) { r.e.loop.PBMouseMove(400, kFirst); };
  // A dialog has the pointer's moves: only the window knows where it went.
  const auto pointerToFirst = [](Repaint& r) { r.window.pointer = PicturePoint{400, kFirst}; };
  const auto rightClick = [](Repaint& r) {
    r.e.loop.PBMouseDown(Loop::MouseButton::Right, 400, kFirst);
  };
  int32_t editorTag = 0;
  const struct {
    const char* name;
    std::function<void(Repaint&)> cover, move, go;
  } screens[] = {
      {"backlog", [](Repaint& r) { r.e.loop.FormKeyPress(Loop::kBackspaceChar); }, moveToFirst,
       rightClick},
      {"erased window", [](Repaint& r) { r.e.loop.FormKeyPress('w'); }, moveToFirst,
       [](Repaint& r) { r.e.loop.FormKeyPress('w'); }},
      {"settings screen", [](Repaint& r) { r.e.screens.configScreen.OpenConfig(); }, moveToFirst,
       [](Repaint& r) { r.e.screens.configScreen.CloseConfigScreen(); }},
      {"panic screen", [](Repaint& r) { r.e.screens.panicScreen.ShowPanicScreen(); }, moveToFirst,
       rightClick},
      {"quick-load question", [](Repaint& r) { r.e.loop.MenuItemClick(MenuItem::N5); }, moveToFirst,
       rightClick},
      {"settings dialog",
       [&](Repaint& r) {
         r.e.settings.UseConfigDialog = 1;
         r.window.onSettingsDialog = [&r, pointerToFirst] { pointerToFirst(r); };
         r.e.screens.configScreen.OpenConfig();
       },
       [](Repaint&) {}, [](Repaint&) {}},
      {"save dialog",
       [&](Repaint& r) {
         r.window.onSlotDialog = [&r, pointerToFirst](int) { pointerToFirst(r); };
         r.e.loop.MenuItemClick(MenuItem::N10);
       },
       [](Repaint&) {}, [](Repaint&) {}},
      {"script editor", [&](Repaint& r) { editorTag = r.e.dev.BeginScriptEditor(); },
       pointerToFirst, [&](Repaint& r) { r.e.dev.EndScriptEditor(editorTag); }},
  };
  Play("!S028=1\n@bg old,4\nいち。\n\\\n@select\n{Left\nA\n{Right\nB\n}\n",
       "CFG_GRA:cfg_base,cfg_parts\n");
  ToPageEnd();
  Click();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  for (const auto& s : screens) {
    window.pointer.reset();
    e.loop.PBMouseMove(400, kSecond);
    ASSERT_EQ(e.script.choices.SelectedChoice, 2) << s.name;
    s.cover(*this);
    s.move(*this);
    s.go(*this);
    ASSERT_FALSE(e.run.SystemScreenUp()) << s.name;
    ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Story) << s.name;
    ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice) << s.name;
    EXPECT_EQ(e.script.choices.SelectedChoice, 1) << s.name << ": what a click takes";
    EXPECT_EQ(At(250, kFirst), Opaque(kChoiceLit)) << s.name << ": under the pointer";
    EXPECT_EQ(At(250, kSecond), Opaque(kChoice)) << s.name << ": lit before";
    EXPECT_EQ(RepaintDiffers(), "") << s.name;
  }
  Pass(8);
  Click(400, kFirst);
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(e.script.choices.SelectedChoice, 1);
}

// A font changed in the settings dialog shows on the page on the screen as the dialog closes,
// not only from the next page on.
TEST_F(Repaint, AFontChangedInTheSettingsDialogShowsOnThePageAsItCloses) {
  t.glyphs.boxFollowsFont = true;
  Play("@bg old,4\nいちにさんし。\n\\\n");
  ToPageEnd();
  // The page's text: its bright pixels in the window.
  const auto textPixels = [&] {
    int n = 0;
    for (int y = 420; y < 580; ++y)
      for (int x = 20; x < 780; ++x) n += At(x, y).g > 200;
    return n;
  };
  const struct {
    SettingControl control;
    int value;
    int widthBefore, widthAfter;  // of a glyph's box
  } changes[] = {{SettingControl::FontSize, 18, 22 / 4, 18 / 4},
                 {SettingControl::FontBold, 1, 18 / 4, 18 / 4 + 1}};
  for (const auto& c : changes) {
    const int before = textPixels();
    ASSERT_GT(before, 0);
    window.onSettingsDialog = [&] { SettingControlChanged(e, c.control, c.value); };
    e.screens.configScreen.OpenConfig();
    EXPECT_EQ(textPixels(), before / c.widthBefore * c.widthAfter) << c.value;
    EXPECT_EQ(RepaintDiffers(), "") << c.value;
  }
}

// Played once, the animation leaves its last frame: it stays through the wait after it, and
// the next page's window opens over it.
TEST_F(Repaint, AnAnimationPlayedOnceLeavesItsLastFrameOnTheScreen) {
  Play("@bg old,4\nいち。\n\\\n@bg_anim 1,fa,fb,fc,>012\n@sleep 600\nに。\n\\\n");
  ToPageEnd();
  Click();
  ASSERT_EQ(At(400, 100), kC);
  EXPECT_EQ(RepaintDiffers(), "") << "during the sleep";
  EXPECT_EQ(At(400, 100), kC);
  EXPECT_EQ(At(400, 560), kC) << "the window stays closed";
  ToPageEnd();
  EXPECT_EQ(At(400, 100), kC);
  EXPECT_EQ(At(400, 560), UnderWindow(kC)) << "the window opens over the last frame";
  EXPECT_EQ(RepaintDiffers(), "");
}

// Closed while an animation runs, the window leaves every frame.
TEST_F(Repaint, AWindowClosedDuringAnAnimationLeavesEveryFrame) {
  Play("@bg old,4\n@bg_anim 2,fa,fb\nいち。\n\\\n@win_close\n@sleep 900\nに。\n\\\n");
  ToPageEnd();
  ASSERT_NE(At(400, 560), kA);
  ASSERT_NE(At(400, 560), kB);
  Click();
  std::string seen;
  for (int i = 0; i < 12; ++i) {
    Pass();
    const Bgr frame = At(400, 100);
    ASSERT_TRUE(frame == kA || frame == kB) << i;
    EXPECT_EQ(At(400, 560), frame) << "no window, pass " << i;
    EXPECT_EQ(At(kButtonX, kButtonY), frame) << "no button, pass " << i;
    EXPECT_EQ(RepaintDiffers(), "") << i;
    seen += frame == kA ? 'A' : 'B';
  }
  EXPECT_NE(seen.find("AB"), std::string::npos) << seen;
}

// A move under a running animation walks in the scene the animation covers: the screen goes
// on showing the animation, never the scene from before it.
TEST_F(Repaint, ASpriteMoveDuringAnAnimationKeepsTheAnimationOnTheScreen) {
  Play("@bg old,4\n@bg_anim 2,fa,fb\nいち。\n\\\n@sprmv spr,100,0,6\n@sleep 300\nに。\n\\\n");
  ToPageEnd();
  int old = 0, presents = 0;
  t.OnPresent([&](const Bitmap& b) {
    ++presents;
    if (b.pixel(400, 100) == kOld) ++old;
  });
  Click();
  EXPECT_GT(presents, 0);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(e.script.vars.S(SysVar::SpriteLayoutX, 0), 100);
  for (int i = 0; i < 6; ++i) {
    Pass();
    EXPECT_EQ(RepaintDiffers(), "") << i;
  }
  // The window the next text opens in every frame has its buttons.
  ToPageEnd();
  for (int i = 0; i < 6; ++i) {
    Pass();
    EXPECT_TRUE(ButtonShown()) << i;
  }
}

// "direct": the picture stays through a repaint during its wait.
TEST_F(Repaint, ADirectPictureStaysThroughARepaintDuringItsWait) {
  Play("@bg old,4\nいち。\n\\\n@direct dir,500,100,100\nに。\n\\\n");
  ToPageEnd();
  std::string during;
  bool checked = false;
  t.pump.hook = [&] {
    if (checked || !(At(150, 150) == kDirect)) return;
    checked = true;
    during = RepaintDiffers();
  };
  Click();
  ToPageEnd();
  ASSERT_TRUE(checked);
  EXPECT_EQ(during, "");
  EXPECT_EQ(At(150, 150), kDirect);
  EXPECT_EQ(RepaintDiffers(), "") << "after the wait";
}

// The scaled movie leaves its last frame as the screen: the next text is drawn over it and a
// repaint shows it.
TEST_F(Repaint, AScaledMovieLeavesItsLastFrameAsTheScreen) {
  Play("@bg old,4\nいち。\n\\\n@animq mv,0,0,0\nに。\n\\\n");
  ToPageEnd();
  Click();
  ToPageEnd();
  EXPECT_EQ(At(400, 100), kMovie);
  // The text row: the glyphs over the frame, not in cells of a white picture.
  int white = 0;
  for (int y = 424; y < 470; ++y)
    for (int x = 40; x < 120; ++x) white += At(x, y) == Bgr{255, 255, 255};
  EXPECT_EQ(white, 0);
  EXPECT_EQ(RepaintDiffers(), "");
  EXPECT_EQ(At(400, 100), kMovie);
}

}  // namespace
}  // namespace qrl::test
