#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace qrl {
namespace {

TEST(SettingsStore, NamesIgnoreCaseAndKeepFirstSpelling) {
  test::TempDir dir;
  SettingsStore store(dir.file("cfg/registry.ini"));
  ASSERT_TRUE(store.writeInt("Software\\Maker", "Game", "BGM_ENA", 0));
  ASSERT_TRUE(store.writeInt("software\\maker", "GAME", "bgm_ena", 1));
  EXPECT_EQ(store.readInt("SOFTWARE\\MAKER", "game", "Bgm_Ena", 5), 1);
  EXPECT_EQ(store.readInt("Software\\Maker", "Game", "Other", 5), 5);
  const SettingsStore reopened(store.path());
  EXPECT_EQ(reopened.readInt("Software\\Maker", "Game", "BGM_ENA", 5), 1);
}

TEST(SettingsStore, ValuesAreKeptByteForByte) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  const std::string values[] = {"\x83\x5C\x95\x5C", " lead and trail ", "a=b%c\nd\r[e]", "",
                                "\x7F\x01"};
  int i = 0;
  for (const auto& v : values) {
    const std::string name = "v" + std::to_string(i++);
    ASSERT_TRUE(store.writeString("K", "S", name, v));
    EXPECT_EQ(store.readString("K", "S", name), v);
  }
  for (const std::string name : {"=odd[name", ";not a comment", "[not a section]"}) {
    EXPECT_TRUE(store.writeString("K", "S", name, "x"));
    EXPECT_EQ(store.readString("K", "S", name), "x") << name;
  }
}

TEST(SettingsStore, NonNumbersReadAsTheDefault) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  store.writeString("K", "S", "a", "12x");
  store.writeString("K", "S", "b", "-3000");
  EXPECT_EQ(store.readInt("K", "S", "a", 7), 7);
  EXPECT_EQ(store.readInt("K", "S", "b", 7), -3000);
}

TEST(SettingsStore, EraseValueSectionAndKeyTree) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  store.writeInt("Software\\A", "One", "x", 1);
  store.writeInt("Software\\A", "Two", "x", 2);
  store.writeInt("Software\\AB", "One", "x", 3);
  store.eraseValue("Software\\A", "Two", "X");
  EXPECT_FALSE(store.readString("Software\\A", "Two", "x"));
  store.eraseSection("Software\\A", "one");
  EXPECT_FALSE(store.readString("Software\\A", "One", "x"));
  store.writeInt("Software\\A", "One", "x", 1);
  store.eraseKey("software\\a");
  EXPECT_FALSE(store.keyExists("Software\\A"));
  EXPECT_EQ(store.readInt("Software\\AB", "One", "x", 0), 3);  // a sibling with a longer name stays
}

TEST(SettingsStore, APrivateFileStaysPrivate) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  ASSERT_TRUE(store.writeInt("K", "S", "a", 1));
  namespace fs = std::filesystem;
  fs::permissions(store.path(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(store.writeInt("K", "S", "a", 2));
  EXPECT_EQ(fs::status(store.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(store.readInt("K", "S", "a", 0), 2);
}

TEST(SettingsStore, WriteWithoutTheLockIsRefused) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  ASSERT_TRUE(store.writeInt("K", "S", "a", 1));
  // A lock file that cannot be opened: a folder in its place.
  std::filesystem::remove(dir.file("registry.ini.lock"));
  std::filesystem::create_directory(dir.file("registry.ini.lock"));
  EXPECT_FALSE(store.writeInt("K", "S", "a", 2));
  EXPECT_EQ(store.readInt("K", "S", "a", 0), 1);
}

TEST(SettingsStore, AnOversizedFileIsNeitherReadNorReplaced) {
  test::TempDir dir;
  const std::string path = dir.file("registry.ini");
  std::ofstream(path) << "[K\\S]\na=1\n";
  std::filesystem::resize_file(path, uint64_t{2} << 30);  // sparse
  SettingsStore store(path);
  EXPECT_FALSE(store.readString("K", "S", "a"));
  EXPECT_FALSE(store.writeInt("K", "S", "b", 2));
  EXPECT_EQ(std::filesystem::file_size(path), uint64_t{2} << 30);
}

// A reader takes no lock: while another program replaces the file it must see the old or the
// new file whole, never an empty one.
TEST(SettingsStore, ReaderSeesAWholeFileWhileAWriterReplacesIt) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  ASSERT_TRUE(store.writeInt("K", "S", "kept", 7));
  std::atomic<bool> done = false;
  std::thread writer([&] {
    SettingsStore other(store.path());
    for (int i = 0; i < 300; ++i) {
      // The file shrinks and grows by turns.
      if (!other.writeString("K", "S", "pad", std::string(i % 2 ? 4000 : 1, 'p'))) break;
    }
    done = true;
  });
  int misses = 0;
  while (!done) misses += store.readInt("K", "S", "kept", 0) != 7;
  writer.join();
  EXPECT_EQ(misses, 0);
}

}  // namespace
}  // namespace qrl
