// "save0.dat" with its CRC, merged into memory at every sync, and "kaiso.dat".
#include <sys/stat.h>

#include <algorithm>

#include "engine/Texts.h"
#include "engine/resources/GameConfig.h"
#include "platform/Files.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/saves/SaveFixture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/Unprivileged.h"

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

namespace fs = std::filesystem;

// Start-up's reads and the syncs of a run that saves twice and quits.
void PlayARun(Engine& e) {
  e.screens.systemData.LoadRecollectionFile();
  e.screens.systemData.SyncSystemData(1);
  e.script.ReadMarks.Set(4);
  e.screens.systemData.SyncSystemData(0);
  e.screens.systemData.SyncSystemData(0);
}

size_t WriteFailuresTold(const TestEngine& t) {
  return static_cast<size_t>(
      std::count_if(t.dialogs.shown.begin(), t.dialogs.shown.end(),
                    [](const auto& d) { return d.text == texts::kSystemDataWriteFailed; }));
}

// Something that is there but cannot be read is not a missing file: it stays as it was for the
// whole run, memory plays on without it, the other file is written as usual, and the player
// is told once.
TEST(SystemDataKept, AnEntryThatCannotBeReadIsLeftForTheWholeRun) {
  for (const char* name : {"save0.dat", "kaiso.dat"}) {
    for (const int kind : {0, 1, 2, 3, 4}) {
      TestEngine t;
      const std::string path = t.e.platform.gameFolder + "/" + name;
      HostileFiles hostile(t.dir.file("elsewhere"));
      if (kind < 4)
        hostile.Plant(kHostileKinds[kind], path);
      else
        fs::create_symlink(t.dir.file("unmounted/save"), path);  // a link to nothing now
      SCOPED_TRACE(std::string(name) + ", " +
                   (kind < 4 ? std::string(KindName(kHostileKinds[kind])) : "dangling link"));
      const fs::file_type before = fs::symlink_status(path).type();

      EXPECT_TRUE(hostile.RunsWithoutWaiting([&] { PlayARun(t.e); }));
      EXPECT_EQ(fs::symlink_status(path).type(), before);
      EXPECT_TRUE(t.e.script.ReadMarks.Test(4));  // not cleared again at every sync
      const std::string other = std::string(name) == "kaiso.dat" ? "save0.dat" : "kaiso.dat";
      EXPECT_TRUE(files::FileSize(t.e.platform.gameFolder + "/" + other));
      EXPECT_EQ(WriteFailuresTold(t), 1u);
    }
  }
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// A player's files made unreadable to the player (mode 000, or write-only): the permission
// case as an ordinary user, in a game folder of the user's own that would let a rename through.
TEST(SystemDataKept, FilesThePlayerMayNotReadAreLeftAlone) {
  if (const std::string why = WhyNoUserForAPermissionCase(); !why.empty()) GTEST_SKIP() << why;
  for (const mode_t mode : {0000, 0200}) {
    SCOPED_TRACE(mode);
    TestEngine t;
    const UnprivilegedFolder game;
    const std::string& folder = game.path();
    t.platform.gameFolder = folder;
    t.e.script.FlagBitsE.Set(7);
    t.e.screens.recollection.RecollectionSlots[0][0] = 2;
    t.e.screens.systemData.SyncSystemData(0);
    const auto system = files::ReadAll(folder + "/save0.dat", files::kAnySize);
    const auto playlists = files::ReadAll(folder + "/kaiso.dat", files::kAnySize);
    ASSERT_TRUE(system && playlists);
    for (const char* name : {"/save0.dat", "/kaiso.dat"}) {
      game.Give(folder + name);
      ASSERT_EQ(::chmod((folder + name).c_str(), mode), 0);
    }
    TestEngine fresh;  // the next start of the game, as the player
    fresh.platform.gameFolder = folder;
    const int told = game.Run([&] {
      PlayARun(fresh.e);
      return static_cast<int>(WriteFailuresTold(fresh));
    });
    EXPECT_EQ(told, 1);
    for (const char* name : {"/save0.dat", "/kaiso.dat"}) {
      EXPECT_EQ(Mode(folder + name), mode) << name;
      ASSERT_EQ(::chmod((folder + name).c_str(), 0600), 0);  // to read them back as this user
    }
    EXPECT_EQ(files::ReadAll(folder + "/save0.dat", files::kAnySize), system);
    EXPECT_EQ(files::ReadAll(folder + "/kaiso.dat", files::kAnySize), playlists);
  }
}

}  // namespace
}  // namespace qrl::test
