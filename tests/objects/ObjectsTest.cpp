// Sprite objects: loading slots, stamping onto the paint box and the screen picture, erasing,
// and the off-screen batch, with pictures packed into the test's game folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/SpriteObjects.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl {
namespace {

constexpr Bgr kScreen{40, 80, 120}, kPaint{7, 7, 7}, kObject{200, 100, 250}, kOther{0, 250, 0};

// An 8x4 object of one colour over its 8x4 mask: columns 0-1 hide it, 2-3 half show it,
// 4-7 show it.
Bitmap ObjectPicture(Bgr c) {
  Bitmap b(8, 8);
  b.fillRect({0, 0, 8, 4}, c);
  b.fillRect({0, 4, 2, 4}, {0, 0, 0});
  b.fillRect({2, 4, 2, 4}, {128, 128, 128});
  b.fillRect({4, 4, 4, 4}, {255, 255, 255});
  return b;
}

uint8_t Mix(uint8_t bg, uint8_t obj, int m) {
  return static_cast<uint8_t>((bg * (255 - m) + obj * m) >> 8);
}
Bgr Mix(Bgr bg, Bgr obj, int m) {
  return {Mix(bg.b, obj.b, m), Mix(bg.g, obj.g, m), Mix(bg.r, obj.r, m)};
}

struct ObjectsTest : ::testing::Test, test::TestEngine {
  Stage& s = e.stage;
  Bitmap& pb = e.PB.picture();

  ObjectsTest() {
    std::vector<gamedata::ArchiveEntry> pictures{
        {"OBJ", gamedata::EncodePicture(ObjectPicture(kObject))},
        {"OBJ2", gamedata::EncodePicture(ObjectPicture(kOther))},
        {"BACK", gamedata::EncodePicture([] {
           Bitmap b(800, 600);
           b.fill(kOther);
           return b;
         }())}};
    gamedata::WriteFile(files::Join(platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    e.archives.LoadArchiveIndexes();
    s.spriteObjects.ResetObjects();
    s.ScreenImage.fill(kScreen);
    pb.fill(kPaint);
  }
  void Run(const std::string& command) { s.spriteObjects.RunObjectCommand(command); }
};

TEST_F(ObjectsTest, StampsBlendTheObjectOverTheScreenPicture) {
  struct Case {
    const char* command;
    bool paintChanged, screenChanged;
  };
  const Case cases[] = {
      {"set 3,100,50", true, false},
      {"SET 3,100,50,20", true, false},
      {"fix 3,100,50", true, true},
      {"fix,3,100,50", true, true},
  };
  for (const Case& c : cases) {
    s.ScreenImage.fill(kScreen);
    pb.fill(kPaint);
    Run("load 3,OBJ");
    Run(c.command);
    for (int x = 0; x < 8; ++x) {
      const int m = x < 2 ? 0 : x < 4 ? 128 : 255;
      const Bgr want = Mix(kScreen, kObject, m);
      EXPECT_EQ(pb.pixel(100 + x, 53), c.paintChanged ? want : kPaint) << c.command << " x" << x;
      EXPECT_EQ(s.ScreenImage.pixel(100 + x, 53), c.screenChanged ? want : kScreen)
          << c.command << " x" << x;
    }
    // Only the object's area: the row below it (its mask half) is not drawn.
    EXPECT_EQ(pb.pixel(105, 54), kPaint) << c.command;
    EXPECT_EQ(pb.pixel(99, 50), kPaint) << c.command;
  }
}

TEST_F(ObjectsTest, EraseShowsTheScreenPictureAgain) {
  Run("load 0,OBJ");
  Run("set 0,10,10");
  ASSERT_NE(pb.pixel(15, 10), kPaint);
  Run("era 0,10,10");
  for (int x = 10; x < 18; ++x) EXPECT_EQ(pb.pixel(x, 12), kScreen) << x;
  EXPECT_EQ(pb.pixel(12, 14), kPaint);  // no mask half on screen
}

TEST_F(ObjectsTest, SlotsAreSelectedByExpressionAndRefusedOutsideTheTable) {
  e.script.vars.V(1) = 3;
  Run("load V001,OBJ2");
  Run("load 0,OBJ");
  Run("set 3,0,0");
  EXPECT_EQ(pb.pixel(5, 0), Mix(kScreen, kOther, 255));
  Run("del 3");
  EXPECT_FALSE(s.spriteObjects.ObjectSlots[3].used);
  EXPECT_TRUE(s.spriteObjects.ObjectSlots[0].used);
  Run("b_make");
  for (const char* command : {"load 32,OBJ", "load -1,OBJ", "load 99999999999,OBJ", "set 32,0,0",
                              "set -1,0,0", "fix 40,0,0", "del -5", "b_set 32,0,0"}) {
    pb.fill(kPaint);
    Run(command);
    EXPECT_EQ(pb.pixel(5, 0), kPaint) << command;
  }
  Run("b_end");
  for (int i = 1; i < SpriteObjects::kObjectSlotCount; ++i)
    EXPECT_FALSE(s.spriteObjects.ObjectSlots[i].used) << i;
  EXPECT_EQ(s.ScreenImage.pixel(0, 0), Bgr{}) << "the batch canvas starts black";
}

TEST_F(ObjectsTest, FreeSlotsAndUnknownTextDrawNothingButWaitsStillRun) {
  struct Case {
    const char* command;
    uint32_t waited;
  };
  const Case cases[] = {
      {"set 5,0,0,200", 200}, {"era 5,0,0,30", 30}, {"fix 5,0,0", 0}, {"set 5,0,0,0", 1},
      {"del 5", 0},           {"nothing 1,2,3", 0}, {"set", 0},       {"", 0},
  };
  for (const Case& c : cases) {
    const uint32_t before = clock.tickCount();
    Run(c.command);
    EXPECT_EQ(clock.tickCount() - before, c.waited) << c.command;
    EXPECT_EQ(pb.pixel(3, 0), kPaint) << c.command;
    EXPECT_EQ(s.ScreenImage.pixel(3, 0), kScreen) << c.command;
  }
}

TEST_F(ObjectsTest, PositionsAndPicturesThatDoNotFitAreClipped) {
  Run("load 1,OBJ");
  Run("load 2,MISSING");  // a used slot with no picture
  for (const char* command :
       {"fix 1,796,598", "fix 1,-6,-2", "set 1,2147483647,-2147483647", "fix 1,99999999999,0",
        "set 2,0,0", "fix 2,10,10", "era 1,-100000,5", "load 1"}) {
    Run(command);
  }
  EXPECT_EQ(s.ScreenImage.pixel(799, 599), Mix(kScreen, kObject, 128));
  EXPECT_EQ(s.ScreenImage.pixel(1, 1), Mix(kScreen, kObject, 255));
  EXPECT_EQ(s.ScreenImage.pixel(10, 10), kScreen);
  EXPECT_EQ(s.ScreenImage.width(), 800);
  // A missing picture keeps what the slot held.
  Run("load 1,MISSING");
  pb.fill(kPaint);
  Run("set 1,0,100");
  EXPECT_EQ(pb.pixel(6, 100), Mix(kScreen, kObject, 255));
}

TEST_F(ObjectsTest, BatchComposesOffScreenAndBecomesTheScreenPicture) {
  Run("load 0,OBJ");
  Run("b_end");  // no batch: nothing changes
  EXPECT_EQ(s.ScreenImage.pixel(0, 0), kScreen);
  Run("b_make BACK");
  EXPECT_TRUE(s.spriteObjects.ObjectBatchActive);
  EXPECT_EQ(s.ScreenImage.pixel(0, 0), kOther);
  s.ScreenImage.fill(kScreen);
  Run("b_make BACK");  // a second one changes nothing
  EXPECT_EQ(s.ScreenImage.pixel(0, 0), kScreen);
  Run("b_reset");
  Run("b_set 0,0,0");
  Run("b_set 0,400,300");
  EXPECT_EQ(pb.pixel(5, 0), kPaint);
  EXPECT_EQ(s.ScreenImage.pixel(5, 0), kScreen);
  Run("b_show");
  EXPECT_EQ(pb.pixel(5, 0), Mix(kScreen, kObject, 255));
  EXPECT_EQ(pb.pixel(405, 303), Mix(kScreen, kObject, 255));
  Run("b_end");
  EXPECT_FALSE(s.spriteObjects.ObjectBatchActive);
  EXPECT_EQ(s.ScreenImage.pixel(5, 0), Mix(kScreen, kObject, 255));
  EXPECT_EQ(s.ScreenImage.pixel(405, 303), Mix(kScreen, kObject, 255));
  EXPECT_EQ(s.ScreenImage.pixel(200, 200), kScreen);
  // After the batch its commands do nothing again.
  pb.fill(kPaint);
  Run("b_show");
  Run("b_set 0,0,0");
  EXPECT_EQ(pb.pixel(5, 0), kPaint);
}

TEST_F(ObjectsTest, ScriptCommandReachesTheObjects) {
  ScriptRuntime& script = e.script;
  for (const std::string line : {"@obj_load 2,OBJ", "@obj_fix 2,30,40"}) {
    std::fill(script.interpreter.LineBuffer.begin(), script.interpreter.LineBuffer.end(), '\0');
    std::copy(line.begin(), line.end(), script.interpreter.LineBuffer.begin());
    const int index = Commands::FindCommand(line.substr(1));
    ASSERT_GE(index, 0) << line;
    EXPECT_EQ(script.commands.ExecuteCommand(index, script.interpreter.LineBuffer.data()),
              Interpreter::Step::Continue)
        << line;
  }
  EXPECT_EQ(s.ScreenImage.pixel(36, 40), Mix(kScreen, kObject, 255));
}

TEST_F(ObjectsTest, ResetFreesSlotsAndEndsTheBatch) {
  Run("load 4,OBJ");
  Run("b_make");
  s.spriteObjects.ResetObjects();
  EXPECT_FALSE(s.spriteObjects.ObjectSlots[4].used);
  EXPECT_FALSE(s.spriteObjects.ObjectBatchActive);
  Run("set 4,0,0");
  Run("b_end");
  EXPECT_EQ(pb.pixel(5, 0), kPaint);
  EXPECT_EQ(s.ScreenImage.pixel(5, 0), kScreen);
}

}  // namespace
}  // namespace qrl
