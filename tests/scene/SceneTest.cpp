// Scene composition: sprite lists, draw order, composite and colour pictures, overlays,
// filters and the picture commands, on small pictures packed into the test's game folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devtools/DevTools.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/Gallery.h"
#include "screens/Screens.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl {
namespace {

constexpr Bgr kRed{0, 0, 255}, kGreen{0, 255, 0}, kBlue{255, 0, 0}, kWhite{255, 255, 255};
constexpr Bgr kYellow{0, 255, 255}, kGrey{128, 128, 128}, kBlack{};

// A colour drawn through a mask of 255: (picture * 255) >> 8 per byte.
constexpr Bgr Shown(Bgr c) {
  return {uint8_t(c.b * 255 >> 8), uint8_t(c.g * 255 >> 8), uint8_t(c.r * 255 >> 8)};
}

Bitmap Solid(int w, int h, Bgr c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}

// A picture with its mask in the right half: opaque (255) or hidden (0) everywhere.
Bitmap WithRightMask(int w, int h, Bgr c, uint8_t mask = 255) {
  Bitmap b(2 * w, h);
  b.fill(c);
  b.fillRect({w, 0, w, h}, {mask, mask, mask});
  return b;
}

struct Scene : test::TestEngine {
  Stage& s = e.stage;
  ScriptVariables& v = e.script.vars;
  std::vector<gamedata::ArchiveEntry> pictures;
  std::string sprset, bgset;

  void Picture(const std::string& name, const Bitmap& b) {
    pictures.push_back({name, gamedata::EncodePicture(b)});
  }
  // Packs the pictures and definition scripts and starts the stage as start-up does.
  void Build() {
    const std::string folder = platform.gameFolder;
    gamedata::WriteFile(files::Join(folder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    std::vector<gamedata::ArchiveEntry> scripts;
    if (!sprset.empty()) scripts.push_back({"_sprset", gamedata::EncodeScript(sprset)});
    if (!bgset.empty()) scripts.push_back({"_bgset", gamedata::EncodeScript(bgset)});
    gamedata::WriteFile(files::Join(folder, "zv_data.qrl"),
                        gamedata::WriteArchive(IndexLayout::Script, scripts));
    e.archives.LoadDataArchiveIndex();
    e.archives.LoadArchiveIndexes();
    s.scene.CreateLayers();
    s.scene.LoadStartupDefinitions();
    v.S(SysVar::OverlayAfterSprites) =
        250;  // start-up value: no overlay until a script picks a side
  }
  Bgr At(int x, int y) const { return s.SceneImage.pixel(x, y); }
  // Every layout slot at the same place, so sprites overlap and the last drawn shows.
  void AllSlotsAt(int x, int y) {
    for (int k = 0; k < 10; ++k)
      v.S(SysVar::SpriteLayoutX, k) = x, v.S(SysVar::SpriteLayoutY, k) = y;
  }
};

struct SceneTest : ::testing::Test, Scene {
  SceneTest() {
    e.config.TachiType = 1;
    Picture("BG", Solid(800, 600, kGrey));
    Picture("ABG", Solid(800, 600, kGrey));  // "gra " takes background names beginning with A
    Picture("BA", WithRightMask(20, 10, kRed));
    Picture("BB", WithRightMask(20, 10, kGreen));
    Picture("BC", WithRightMask(20, 10, kBlue));
    Picture("BD", WithRightMask(20, 10, kYellow));
    Picture("BE", WithRightMask(20, 10, kWhite));
    Picture("BHIDE", WithRightMask(20, 10, kWhite, 0));
    Picture("OV", WithRightMask(40, 40, kWhite));
    Picture("PART", WithRightMask(4, 4, kBlue));
    sprset = ":DUO\nBA\nPART,2,3\n:FAR\nBA\nPART,2147483647,-2147483648\n:END\n";
    bgset = "; composite backgrounds\n$DEBUG_OUT\n:ROOM\nBG\npart,100,50\n:END\n";
    Build();
    s.scene.LoadBackground("BG");
  }
};

TEST_F(SceneTest, SpriteListsGiveNamesCountTextAndTransition) {
  struct Case {
    const char* before;
    const char* list;
    int count;
    const char* text;
    int result;
  } cases[] = {
      {"", "ba,bb,3", 2, "BA,BB", 3},
      {"BA,BB", "-,BC", 2, "BA,BC", 1},
      {"", "BA,", 2, "BA,", 1},
      {"", ",5", 0, "", 5},
      {"", "BA,BB,BC,BD,BE", 5, "BA,BB,BC,BD,BE", 1},
      {"", "BA,BB,BC,BD,7", 4, "BA,BB,BC,BD", 7},
      {"BA", "", 0, "", 0},
      {"", "BA,12X", 1, "BA", 1},  // a number field that is no whole number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    s.scene.SetSpriteList(c.before);
    EXPECT_EQ(s.scene.SetSpriteList(c.list), c.result);
    EXPECT_EQ(s.scene.SpriteCount, c.count);
    EXPECT_EQ(s.scene.SpriteListText, c.text);
  }
}

TEST_F(SceneTest, ListsTooLongForTheirFieldAreRefused) {
  s.scene.SetSpriteList("BA,BB");
  const std::string name(28, 'B');
  EXPECT_EQ(s.scene.SetSpriteList(name + "," + name + ",BC"), 0);
  EXPECT_EQ(s.scene.SpriteListText, "BA,BB");
  EXPECT_EQ(s.scene.SpriteCount, 2);

  s.scene.BackgroundName = "BG";
  s.scene.ShowBackground("A" + std::string(30, 'X') + ",4");
  EXPECT_EQ(s.scene.BackgroundName, "BG");
  s.scene.ShowPicture("S" + std::string(29, '0') + ",4");
  EXPECT_EQ(s.scene.BackgroundName, "BG");
  s.scene.SetOverlay(std::string(60, 'O') + ",4");
  EXPECT_EQ(s.scene.OverlayName, "OFF");
  s.scene.SetOverlay(std::string(30, 'O') + ",4");  // the save keeps 29 bytes of it
  EXPECT_EQ(s.scene.OverlayName, "OFF");
  s.scene.SetOverlay(std::string(29, 'O') + ",4");
  EXPECT_EQ(s.scene.OverlayName, std::string(29, 'O'));
}

TEST_F(SceneTest, DrawOrderPerSpriteCount) {
  AllSlotsAt(100, 100);
  struct Case {
    const char* list;
    int swap;
    Bgr top;
  } cases[] = {
      {"BA", 0, kRed},
      {"BA,BB", 0, kGreen},
      {"BA,BB", 1, kRed},
      {"BA,BB,BC", 0, kGreen},       // the centre sprite on top
      {"BA,BB,BC,BD", 0, kBlue},     // 0, 1, 3, 2
      {"BA,BB,BC,BD", 1, kGreen},    // 3, 2, 0, 1
      {"BA,BB,BC,BD,BE", 0, kGrey},  // five: none drawn
      {"BHIDE", 0, kGrey},           // mask 0 shows the background
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    v.S(SysVar::SpriteOrderSwap) = c.swap;
    s.scene.UpdateScreen(s.scene.SetSpriteList(c.list) > 0 ? 4 : 4);
    const Bgr top = c.top == kGrey ? kGrey : Shown(c.top);
    EXPECT_EQ(At(100, 105), top);    // the sprite's centre column
    EXPECT_EQ(At(89, 105), kGrey);   // left of its left edge (x - w/2)
    EXPECT_EQ(At(100, 111), kGrey);  // below it
    EXPECT_EQ(e.PB.picture().pixel(100, 105), top);
  }
}

TEST_F(SceneTest, LayoutSlotsPlaceEachSprite) {
  for (int k = 0; k < 10; ++k)
    v.S(SysVar::SpriteLayoutX, k) = 50 + 60 * k, v.S(SysVar::SpriteLayoutY, k) = 200;
  s.scene.SetSpriteList("BA,BB,BC");
  s.scene.ComposeScene();
  EXPECT_EQ(At(50 + 60 * 3, 200), Shown(kRed));
  EXPECT_EQ(At(50 + 60 * 4, 200), Shown(kGreen));
  EXPECT_EQ(At(50 + 60 * 5, 200), Shown(kBlue));
  // One side cleared: the count stays, the side is skipped.
  s.scene.ClearSprites("4R");
  EXPECT_EQ(s.scene.SpriteListText, "BA,");
  EXPECT_EQ(At(50 + 60 * 4, 200), kGrey);
}

TEST_F(SceneTest, SeparateMasksOfAnyShapeNeverOverrun) {
  e.config.TachiType = 0;
  pictures.clear();
  Picture("BG", Solid(800, 600, kGrey));
  Picture("BX", Solid(20, 10, kRed));
  Picture("MX", Solid(10, 4, kWhite));  // smaller than its picture: the rest is hidden
  Picture("BY", Solid(30, 30, kGreen));
  Picture("MY", Solid(300, 300, kWhite));  // larger: only its picture's size counts
  Picture("BZ", Solid(16, 16, kBlue));     // no mask at all
  Build();
  s.scene.LoadBackground("BG");
  AllSlotsAt(400, 100);
  s.scene.UpdateScreen(s.scene.SetSpriteList("BX") * 0 + 4);
  EXPECT_EQ(At(391, 101), Shown(kRed));
  EXPECT_EQ(At(405, 101), kGrey);
  s.scene.UpdateScreen(s.scene.SetSpriteList("BY") * 0 + 4);
  EXPECT_EQ(At(414, 129), Shown(kGreen));
  EXPECT_EQ(At(416, 129), kGrey);
  s.scene.SetSpriteList("BZ");
  s.scene.ComposeScene();  // no crash, no read past the mask
  // Positions far outside the layer are clipped.
  v.S(SysVar::SpriteLayoutX) = -100000, v.S(SysVar::SpriteLayoutY) = 2000000000;
  s.scene.ComposeScene();
}

TEST_F(SceneTest, CacheFillsRoundRobinAndFiveNamesDoNotLoopForEver) {
  s.scene.SetSpriteList("BA,BB");
  EXPECT_EQ(s.scene.SpriteCache.name[0], "BA");
  EXPECT_EQ(s.scene.SpriteCache.name[1], "BB");
  EXPECT_EQ(s.scene.SpriteCache.next, 2);
  s.scene.SetSpriteList("BB,BA");  // both cached: nothing loads
  EXPECT_EQ(s.scene.SpriteCache.next, 2);
  EXPECT_EQ(s.scene.SpriteSlots[0], 1);
  s.scene.SetSpriteList("NOSUCH");  // a missing picture still takes its entry's name
  EXPECT_EQ(s.scene.SpriteCache.name[2], "NOSUCH");
  s.scene.SpriteCache.next = 0;
  s.scene.SpriteCache.name = {"BA", "BB", "BC", "BD", "X"};
  EXPECT_EQ(s.scene.SetSpriteList("BA,BB,BC,BD,BE"), 1);
  EXPECT_EQ(s.scene.SpriteCount, 5);
}

TEST_F(SceneTest, SceneNamesCompositesAndColours) {
  struct Case {
    const char* name;
    int result;
    Bgr at00, at101_51;
  } cases[] = {
      {"BG", 0, kGrey, kGrey},
      {"#ROOM", 0, kGrey, Shown(kBlue)},  // the part at (100, 50) with its right-half mask
      {"#room", 0, kGrey, Shown(kBlue)},
      {"#NONE", 1, kRed, kRed},   // unknown composite: the target is left alone
      {"NOSUCH", 1, kRed, kRed},  // missing picture: the same
      {"S000", 0, kBlack, kBlack},
      {"Sggg", 0, kWhite, kWhite},
      {"Sf00", 0, Bgr{0, 0, 240}, Bgr{0, 0, 240}},
      {"s9aG", 0, Bgr{255, 160, 144}, Bgr{255, 160, 144}},
      {"S1", 0, Bgr{0, 0, 16}, Bgr{0, 0, 16}},  // missing digits are 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap target = Solid(800, 600, kRed);
    EXPECT_EQ(s.scene.LoadScenePicture(c.name, target), c.result);
    EXPECT_EQ(target.pixel(0, 0), c.at00);
    EXPECT_EQ(target.pixel(101, 51), c.at101_51);
  }
  // "$DEBUG_OUT" is dropped from the list and writes nothing.
  EXPECT_EQ(s.scene.BackgroundSetList,
            (std::vector<std::string>{":ROOM", "BG", "PART,100,50", ":END"}));
  EXPECT_FALSE(files::Exists(files::Join(platform.gameFolder, "BMP")));

  // In developer mode each composite after the line is written as a picture.
  e.dev.DeveloperMode = true;
  s.scene.LoadStartupDefinitions();
  const auto bmp =
      files::ReadAll(files::Join(platform.gameFolder, "BMP/ROOM.bmp"), files::kAnySize);
  ASSERT_TRUE(bmp);
  const size_t row51 = 54 + static_cast<size_t>(600 - 1 - 51) * 800 * 3;  // rows bottom up
  EXPECT_EQ((Bgr{(*bmp)[row51 + 303], (*bmp)[row51 + 304], (*bmp)[row51 + 305]}), Shown(kBlue));
}

TEST_F(SceneTest, BackgroundCommandsClearSpritesAndShow) {
  s.scene.SetSpriteList("BA,BB");
  s.scene.ShowBackground("#ROOM,4");
  EXPECT_EQ(s.scene.BackgroundName, "#ROOM");
  EXPECT_EQ(s.scene.SpriteCount, 0);
  EXPECT_EQ(e.PB.picture().pixel(101, 51), Shown(kBlue));

  s.scene.TransitionDeferred = 0;
  s.scene.ShowPicture("Sf00,4");
  EXPECT_EQ(e.PB.picture().pixel(5, 5), (Bgr{0, 0, 240}));

  // "grb" with a CG name and no number loads and keeps the sprites, showing nothing.
  s.scene.SetSpriteList("BA");
  s.scene.TransitionDeferred = 1;
  e.PB.picture().fill(kBlack);
  s.scene.ShowPicture("abg");
  EXPECT_EQ(s.scene.BackgroundName, "abg");
  EXPECT_EQ(s.scene.SpriteCount, 1);
  EXPECT_EQ(e.PB.picture().pixel(5, 5), kBlack);
  s.scene.ShowPicture("abg,4");  // with a number it clears the sprites and shows
  EXPECT_EQ(s.scene.SpriteCount, 0);
  EXPECT_EQ(e.PB.picture().pixel(5, 5), kGrey);

  e.screens.gallery.CgNames = {"OTHER", "BG"};
  s.scene.LoadBackground("bg");
  EXPECT_TRUE(e.script.TestCgSeen(1));
  EXPECT_FALSE(e.script.TestCgSeen(0));
}

TEST_F(SceneTest, SpritePictureCommandsBySide) {
  s.scene.TransitionDeferred = 0;
  s.scene.SetSpriteList("BA,BB");
  s.scene.ShowPicture("BC,4");  // no side: one centred sprite
  EXPECT_EQ(s.scene.SpriteCount, 1);
  EXPECT_EQ(s.scene.SpriteListText, "BC");
  s.scene.ShowPicture("BD,4R");  // right on a one-sprite stage: only the right sprite
  EXPECT_EQ(s.scene.SpriteCount, 2);
  EXPECT_EQ(s.scene.SpriteListText, ",BD");
  s.scene.ShowPicture("BA,4L");
  EXPECT_EQ(s.scene.SpriteListText, "BA,BD");
  s.scene.ClearSprites("");
  EXPECT_EQ(s.scene.SpriteCount, 0);
}

TEST_F(SceneTest, CompositeSpriteDrawsPartsFromTheBaseCorner) {
  AllSlotsAt(200, 100);
  s.scene.SetSpriteList("#DUO");
  s.scene.ComposeScene();
  EXPECT_EQ(At(191, 100), Shown(kRed));           // base BA: 20 wide, left edge at 190
  EXPECT_EQ(At(190 + 2, 100 + 3), Shown(kBlue));  // part at (2, 3) from that corner
  EXPECT_EQ(At(190 + 6, 100 + 3), Shown(kRed));
}

TEST_F(SceneTest, OverlaySidesAlphaAndClipping) {
  s.scene.SetSpriteList("BA");
  AllSlotsAt(20, 20);
  s.scene.SetOverlay("OV,4,0,0");
  EXPECT_EQ(s.scene.OverlayName, "OV");
  EXPECT_EQ(v.S(SysVar::OverlayShown), 1);
  EXPECT_EQ(At(20, 25), Shown(kRed));  // S020 250: not drawn at all
  EXPECT_EQ(At(30, 30), kGrey);
  v.S(SysVar::OverlayAfterSprites) = 0;  // before the sprites
  s.scene.ComposeScene();
  EXPECT_EQ(At(20, 25), Shown(kRed));
  EXPECT_EQ(At(30, 30), Shown(kWhite));
  v.S(SysVar::OverlayAfterSprites) = 1;  // after
  s.scene.ComposeScene();
  EXPECT_EQ(At(20, 25), Shown(kWhite));
  v.S(SysVar::OverlayAlpha) = 128;  // blended: the whole picture (mask half too) at half weight
  s.scene.ComposeScene();
  EXPECT_EQ(At(30, 30), (Bgr{191, 191, 191}));
  for (auto [x, y] : {std::pair{-70, -30}, {790, 590}, {-100000, 2000000000}}) {
    v.S(SysVar::OverlayX) = x, v.S(SysVar::OverlayY) = y;
    s.scene.ComposeScene();
  }
  s.scene.SetOverlay("off,4");
  EXPECT_EQ(v.S(SysVar::OverlayShown), 0);
}

// Positions from scripts, saves and definitions may lie anywhere in the int range: their sums
// with sizes and offsets must not wrap into the picture.
TEST_F(SceneTest, PositionsAtTheEndsOfTheIntRangeDrawNothing) {
  s.scene.SetOverlay("OV,4,0,0");
  for (const char* list : {"BA", "#FAR", "BA,BB"}) {
    for (const int32_t p : {INT32_MIN, INT32_MAX, INT32_MIN + 5, INT32_MAX - 5}) {
      SCOPED_TRACE(std::string(list) + " " + std::to_string(p));
      AllSlotsAt(p, p);
      s.scene.SetSpriteList(list);
      for (const int alpha : {0, 128}) {
        v.S(20) = 0, v.S(21) = p, v.S(22) = p, v.S(23) = alpha;
        s.scene.ComposeScene();
        EXPECT_EQ(At(0, 0), kGrey);
        EXPECT_EQ(At(799, 599), kGrey);
      }
    }
  }
  // The part of a composite far away is skipped; its base still shows.
  AllSlotsAt(200, 100);
  s.scene.SetSpriteList("#FAR");
  s.scene.ComposeScene();
  EXPECT_EQ(At(191, 100), Shown(kRed));
}

TEST_F(SceneTest, FiltersRecolourTheScene) {
  s.scene.ShowPicture("S8g4,4");  // r 128, g 255, b 64
  struct Case {
    int mode, level;
    Bgr pixel;
  } cases[] = {{1, 8, Bgr{32, 127, 64}},  {1, 16, Bgr{64, 255, 128}}, {1, 0, kBlack},
               {2, 0, Bgr{37, 111, 149}}, {3, 0, Bgr{149, 149, 149}}, {9, 0, Bgr{64, 255, 128}}};
  for (const Case& c : cases) {
    v.S(SysVar::SceneFilterMode) = c.mode, v.S(SysVar::SceneFilterLevel) = c.level;
    s.scene.UpdateScreen(4);
    EXPECT_EQ(At(3, 3), c.pixel) << c.mode;
  }
  v.S(SysVar::SceneFilterMode) = 4;
  Bitmap before;
  s.scene.LoadBackground("BG");
  s.scene.BackgroundLayer.setPixel(0, 0, kRed);
  s.scene.ComposeScene();
  before.copyFrom(s.SceneImage);
  s.scene.ApplySceneFilter();
  EXPECT_EQ(At(799, 599), kRed);
  s.scene.ApplySceneFilter();
  EXPECT_EQ(At(0, 0), kRed);
}

TEST_F(SceneTest, ShakeFramesAndPartsOnThePaintBox) {
  s.ScreenImage.fill(kWhite);
  s.scene.DrawShakeFrame(-20, 0);
  EXPECT_EQ(e.PB.picture().pixel(779, 300), kWhite);
  EXPECT_EQ(e.PB.picture().pixel(780, 300), kBlack);
  s.scene.DrawShakeFrame(0, 5000);  // past the screen: all black
  EXPECT_EQ(e.PB.picture().pixel(0, 599), kBlack);

  pictures.push_back({"PARTS", gamedata::EncodePicture([] {
                        Bitmap b = Solid(200, 100, kRed);
                        b.fillRect({0, 0, 10, 10}, Bgr{255, 255, 0});  // cyan: transparent
                        return b;
                      }())});
  Build();
  s.scene.LoadPartsPicture("PARTS");
  EXPECT_EQ(e.script.PartsPairLoaded(), 0);
  e.PB.picture().fill(kGreen);
  s.scene.DrawPartsRect("0,0,100,50,300,200");
  EXPECT_EQ(e.PB.picture().pixel(305, 205), kGreen);
  EXPECT_EQ(e.PB.picture().pixel(315, 205), kRed);
  EXPECT_EQ(e.PB.picture().pixel(399, 249), kRed);
  EXPECT_EQ(e.PB.picture().pixel(400, 249), kGreen);
  EXPECT_EQ(e.PB.picture().pixel(399, 250), kGreen);
  s.scene.DrawPartsRect("150,50,900,900,790,590");  // reaches past both pictures: clipped
  s.scene.DrawPartsRect("10,10,5,5,0,0");           // empty
  s.scene.LoadPartsPicture("PARTS,BG");
  EXPECT_EQ(e.script.PartsPairLoaded(), 1);
  EXPECT_EQ(s.WorkImage.pixel(0, 0), kGrey);
}

TEST_F(SceneTest, DirectShowsAPictureForItsTime) {
  const uint32_t start = clock.tickCount();
  s.scene.DrawPictureDirect("BA,500,10,20");
  EXPECT_GE(clock.tickCount() - start, 500u);
  EXPECT_EQ(e.PB.picture().pixel(10, 20), kRed);
  EXPECT_EQ(e.PB.picture().pixel(30, 20), kWhite);  // the mask half is drawn as it is
  EXPECT_TRUE(e.run.InterpreterEnabled());
}

// A time below zero shows the picture without waiting (it would otherwise read as ~49 days).
TEST_F(SceneTest, DirectWithANegativeTimeDoesNotWait) {
  for (const char* arguments : {"BA,-1,10,20", "BA,-2147483648,10,20", "BA,0,10,20"}) {
    e.PB.picture().fill(kWhite);
    const uint32_t start = clock.tickCount();
    s.scene.DrawPictureDirect(arguments);
    EXPECT_LT(clock.tickCount() - start, 100u) << arguments;
    EXPECT_EQ(e.PB.picture().pixel(10, 20), kRed) << arguments;
    EXPECT_TRUE(e.run.InterpreterEnabled()) << arguments;
  }
}

TEST_F(SceneTest, ScrollPansToTheEndAndAClickJumpsThere) {
  Bitmap wide(1000, 600);
  for (int x = 0; x < 1000; ++x) wide.fillRect({x, 0, 1, 600}, Bgr{0, 0, uint8_t(x % 251)});
  pictures.push_back({"WIDE", gamedata::EncodePicture(wide)});
  pictures.push_back({"SAME", gamedata::EncodePicture(Solid(800, 600, kBlue))});
  Build();
  const int before = e.PB.presentCount();
  s.scene.ScrollPicture("WIDE,1,10,4");
  EXPECT_GE(e.PB.presentCount() - before, 100);
  EXPECT_EQ(s.ScreenImage.pixel(0, 0).r, 200 % 251);  // the view at x 200
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_FALSE(e.run.SystemScreenUp());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);

  pump.hook = [&] { e.run.AbortRequest = e.run.AnimationRunning() ? 1 : 0; };
  s.scene.ScrollPicture("WIDE 3 10 4");  // right to left, cut by a click
  pump.hook = nullptr;
  EXPECT_EQ(s.ScreenImage.pixel(0, 0).r, 0);
  EXPECT_EQ(e.PB.picture().pixel(0, 0).r, 0);

  s.scene.ScrollPicture("SAME,0,0,4");  // exactly the screen: shown, no scrolling, period 0 safe
  EXPECT_EQ(s.ScreenImage.pixel(0, 0), kBlue);
  s.scene.ScrollPicture("WIDE,7,10,4");  // no such direction
  s.scene.ScrollPicture("BA,0,10,4");    // smaller than the screen: black beyond it
  EXPECT_EQ(s.ScreenImage.pixel(700, 500), kBlack);
}

}  // namespace
}  // namespace qrl
