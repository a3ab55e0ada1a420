// "save0.dat" with its CRC, merged into memory at every sync, and "kaiso.dat".
#include "engine/resources/GameConfig.h"
#include "platform/Files.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/saves/SaveFixture.h"

namespace qrl::test {
namespace {

using namespace savefmt;

struct SystemDataTest : SaveFixture {
  std::string SystemFile() { return e.platform.gameFolder + "/save0.dat"; }
};

TEST(Crc32, KnownVectorAndChaining) {
  const std::string text = "123456789";
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  EXPECT_EQ(UpdateCrc32(p, 9, 0xFFFFFFFF), 0x340BC6D9u);  // no final inversion
  EXPECT_EQ(UpdateCrc32(p + 4, 5, UpdateCrc32(p, 4, 0xFFFFFFFF)), 0x340BC6D9u);
  EXPECT_EQ(UpdateCrc32(p, 0, 0x12345678), 0x12345678u);
}

TEST_F(SystemDataTest, WrittenWholeWithItsCrcAndMergedBack) {
  e.screens.systemData.SyncSystemData(0);  // no file yet: read marks start cleared
  s.FlagBitsE.Set(5);
  s.CgSeenBits.Set(3999);
  s.SceneSeenBits.Set(1999);
  s.ReadMarks.Set(80000);
  e.stage.scene.SpriteChangeCount = 0x01020304;
  s.vars.G(3) = 33;
  e.screens.systemData.SyncSystemData(0);
  const Bytes f = *files::ReadAll(SystemFile(), files::kAnySize);
  ASSERT_EQ(f.size(), 11140u);
  EXPECT_EQ(f[0], 1 << 5);
  EXPECT_EQ(f[128 + 499], 1 << 7);
  EXPECT_EQ(ReadI32(f.data() + 128 + 508), 0x01020304);
  EXPECT_EQ(f[640 + 249], 1 << 7);
  EXPECT_EQ(f[896 + 10000], 1);
  EXPECT_EQ(static_cast<uint32_t>(ReadI32(f.data() + 11136)),
            UpdateCrc32(f.data(), 11136, kCrcSeed));
  EXPECT_EQ(t.store.readInt(e.config.RegistryKeyPath, e.config.RegistrySection, "GV03", 0), 33);
  EXPECT_EQ(files::FileSize(e.platform.gameFolder + "/kaiso.dat"), 2640u);

  // A new run: memory empty, the file ORed in, the change count taken from it.
  s.FlagBitsE.ClearAll();
  s.CgSeenBits.ClearAll();
  s.ReadMarks.ClearAll();
  s.SceneSeenBits.ClearAll();
  e.stage.scene.SpriteChangeCount = 0;
  s.FlagBitsE.Set(6);
  e.screens.systemData.SyncSystemData(1);
  EXPECT_TRUE(s.FlagBitsE.Test(5));
  EXPECT_TRUE(s.FlagBitsE.Test(6));
  EXPECT_TRUE(s.CgSeenBits.Test(3999));
  EXPECT_TRUE(s.SceneSeenBits.Test(1999));
  EXPECT_TRUE(s.ReadMarks.Test(80000));
  EXPECT_EQ(e.stage.scene.SpriteChangeCount, 0x01020304);
}

// Missing, short or corrupt: counted as zeros, read marks cleared, the rest of memory kept.
TEST_F(SystemDataTest, ABadFileClearsOnlyTheReadMarks) {
  e.screens.systemData.SyncSystemData(0);
  const Bytes good = *files::ReadAll(SystemFile(), files::kAnySize);
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"missing", [&] { std::filesystem::remove(SystemFile()); }},
      {"short", [&] { ASSERT_TRUE(files::WriteAtomic(SystemFile(), good.data(), 11139)); }},
      {"one byte",
       [&] {
         Bytes bad = good;
         bad[700] ^= 0x10;
         ASSERT_TRUE(files::WriteAtomic(SystemFile(), bad));
       }},
  };
  for (const Case& c : cases) {
    c.damage();
    s.FlagBitsE.Set(1);
    s.CgSeenBits.Set(2);
    s.SceneSeenBits.Set(3);
    s.ReadMarks.Set(4);
    e.screens.systemData.SyncSystemData(0);
    EXPECT_FALSE(s.ReadMarks.Test(4)) << c.what;
    EXPECT_TRUE(s.FlagBitsE.Test(1) && s.CgSeenBits.Test(2) && s.SceneSeenBits.Test(3)) << c.what;
    const Bytes f = *files::ReadAll(SystemFile(), files::kAnySize);
    ASSERT_EQ(f.size(), 11140u);
    EXPECT_EQ(f[896], 0) << c.what;
    EXPECT_EQ(f[0], 1 << 1) << c.what;
  }
}

TEST_F(SystemDataTest, SavingAfterDeletingTheFileKeepsTheOldMarksInTheSlot) {
  SetEveryField();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(2, true));
  std::filesystem::remove(SystemFile());
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(3, true));
  EXPECT_FALSE(s.ReadMarks.Test(12345));
  EXPECT_EQ(files::FileSize(SystemFile()), 11140u);
  const Bytes slot2 = *files::ReadAll(SlotFile(2), files::kAnySize);
  EXPECT_NE(slot2[kReadMarks + 12345 / 8], 0);
}

TEST_F(SystemDataTest, RecollectionFileIsMadeWhenMissingAndReadBack) {
  const std::string path = e.platform.gameFolder + "/kaiso.dat";
  e.screens.systemData.LoadRecollectionFile();
  ASSERT_EQ(files::FileSize(path), 2640u);
  e.screens.recollection.RecollectionSlots[9][49] = 77;
  std::string name = "list";
  std::copy(name.begin(), name.end(), e.screens.recollection.RecollectionSlotNames[2].begin());
  e.screens.systemData.SyncSystemData(0);
  e.screens.recollection.RecollectionSlots = {};
  e.screens.recollection.RecollectionSlotNames = {};
  e.screens.systemData.LoadRecollectionFile();
  EXPECT_EQ(e.screens.recollection.RecollectionSlots[9][49], 77);
  EXPECT_EQ(std::string(e.screens.recollection.RecollectionSlotNames[2].data()), "list");
  // A name without its NUL is ended inside its field.
  Bytes f = *files::ReadAll(path, files::kAnySize);
  std::fill(f.begin() + 2000, f.end(), 'N');
  ASSERT_TRUE(files::WriteAtomic(path, f));
  e.screens.systemData.LoadRecollectionFile();
  EXPECT_EQ(std::string(e.screens.recollection.RecollectionSlotNames[9].data()),
            std::string(63, 'N'));
}

}  // namespace
}  // namespace qrl::test
