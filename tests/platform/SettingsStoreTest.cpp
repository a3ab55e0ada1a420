/*
 * Checks a settings store that keeps values in a file, addressed by key, section and name. A write
 * takes a lock file beside the settings file and reports failure by returning false, while a read
 * takes no lock and falls back to the caller's default or to no value. Each test works in its own
 * temporary folder. Several of them change the file, its mode or the lock from outside between
 * calls, or open a second store on the same path, so they check what is on disk and not just what
 * one object remembers.
 */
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
  // Nothing here creates the cfg folder, so the first write has to.
  SettingsStore store(dir.file("cfg/registry.ini"));
  ASSERT_TRUE(store.writeInt("Software\\Maker", "Game", "BGM_ENA", 0));
  ASSERT_TRUE(store.writeInt("software\\maker", "GAME", "bgm_ena", 1));
  // The default 5 differs from both written values, so a failed lookup cannot pass for a hit.
  EXPECT_EQ(store.readInt("SOFTWARE\\MAKER", "game", "Bgm_Ena", 5), 1);
  EXPECT_EQ(store.readInt("Software\\Maker", "Game", "Other", 5), 5);
  const SettingsStore reopened(store.path());
  EXPECT_EQ(reopened.readInt("Software\\Maker", "Game", "BGM_ENA", 5), 1);
}

TEST(SettingsStore, ValuesAreKeptByteForByte) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  // These bytes would break a plain line-based file: a backslash as the second byte of a CP932
  // character, spaces at the ends, separators, line ends and brackets.
  const std::string values[] = {"\x83\x5C\x95\x5C", " lead and trail ", "a=b%c\nd\r[e]", "",
                                "\x7F\x01"};
  int i = 0;
  for (const auto& v : values) {
    const std::string name = "v" + std::to_string(i++);
    ASSERT_TRUE(store.writeString("K", "S", name, v));
    EXPECT_EQ(store.readString("K", "S", name), v);
  }
  // At the start of a line, these characters could be taken for a separator, a comment or a
  // section header.
  for (const std::string name : {"=odd[name", ";not a comment", "[not a section]"}) {
    EXPECT_TRUE(store.writeString("K", "S", name, "x"));
    EXPECT_EQ(store.readString("K", "S", name), "x") << name;
  }
}

TEST(SettingsStore, NonNumbersReadAsTheDefault) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  // A number followed by other text counts as no number at all: the result is the default 7, not
  // 12.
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
  // The erasures above took both values out of this key, so one is put back to give eraseKey
  // something to remove.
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
  // The mode is set after the first write because the file must exist by then. The second write
  // must carry it over to the new contents.
  fs::permissions(store.path(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(store.writeInt("K", "S", "a", 2));
  EXPECT_EQ(fs::status(store.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(store.readInt("K", "S", "a", 0), 2);
}

// A player who keeps the file with other settings through a link keeps the link: the file is
// replaced where it points, with no temporary file left; a read-only target and a link to
// nothing are left as they are, and the write fails.
TEST(SettingsStore, ALinkedFileIsWrittenWhereTheLinkPoints) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    fs::perms targetMode;  // none: no target
    bool written;
  } cases[] = {{"link", fs::perms::owner_read | fs::perms::owner_write, true},
               {"link to a read-only file", fs::perms::owner_read, false},
               {"link to nothing", fs::perms::none, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    fs::create_directories(dir.file("qrl"));
    fs::create_directories(dir.file("other"));
    const std::string target = dir.file("other/registry.ini");
    if (c.targetMode != fs::perms::none) {
      std::ofstream(target) << "[K\\S]\nkept=1\n";
      // The mode comes after the text, since an ordinary user could not open a read-only file to
      // fill it.
      fs::permissions(target, c.targetMode);
    }
    SettingsStore store(dir.file("qrl/registry.ini"));
    // The link text is relative to the folder that holds the link, not to the working directory.
    // create_symlink throws if the path exists, so constructing the store must not create the
    // file.
    fs::create_symlink("../other/registry.ini", store.path());

    EXPECT_EQ(store.writeInt("K", "S", "new", 2), c.written);
    EXPECT_EQ(fs::read_symlink(store.path()), "../other/registry.ini");
    EXPECT_EQ(store.readInt("K", "S", "new", 0), c.written ? 2 : 0);
    if (c.targetMode != fs::perms::none) {
      EXPECT_EQ(fs::status(target).permissions(), c.targetMode);
      EXPECT_EQ(store.readInt("K", "S", "kept", 0), 1);
    }
    // A link to nothing expects 0 entries here: the failed write must not create the target
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("other")), {}),
              c.targetMode != fs::perms::none ? 1 : 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("qrl")), {}), 2);  // link and lock
  }
}

TEST(SettingsStore, WriteWithoutTheLockIsRefused) {
  test::TempDir dir;
  SettingsStore store(dir.file("registry.ini"));
  ASSERT_TRUE(store.writeInt("K", "S", "a", 1));
  // A lock file that cannot be opened: a folder in its place.
  std::filesystem::remove(dir.file("registry.ini.lock"));
  std::filesystem::create_directory(dir.file("registry.ini.lock"));
  // The folder in the lock's place makes the write fail before it changes anything. The read below
  // still works because it needs no lock.
  EXPECT_FALSE(store.writeInt("K", "S", "a", 2));
  EXPECT_EQ(store.readInt("K", "S", "a", 0), 1);
}

TEST(SettingsStore, AnOversizedFileIsNeitherReadNorReplaced) {
  test::TempDir dir;
  const std::string path = dir.file("registry.ini");
  std::ofstream(path) << "[K\\S]\na=1\n";
  // The 64-bit operand matters, as 2 << 30 is 2^31 and does not fit an int. The file still begins
  // with a valid a=1, so reading just its start would wrongly find the value.
  std::filesystem::resize_file(path, uint64_t{2} << 30);  // sparse
  SettingsStore store(path);
  EXPECT_FALSE(store.readString("K", "S", "a"));
  // A write that took the unreadable file for an empty one would replace it with a file holding
  // only b, so it must refuse.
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
    // The thread has a store of its own, so the two sides share only the file and the done flag.
    SettingsStore other(store.path());
    for (int i = 0; i < 300; ++i) {
      // The file shrinks and grows by turns.
      if (!other.writeString("K", "S", "pad", std::string(i % 2 ? 4000 : 1, 'p'))) break;
    }
    // Set after a failed write as well, or the reading loop would never end.
    done = true;
  });
  // Counts the reads that did not return 7. A read that met an empty or partial file would return
  // the default 0 and add one.
  int misses = 0;
  while (!done) misses += store.readInt("K", "S", "kept", 0) != 7;
  writer.join();
  EXPECT_EQ(misses, 0);
}

}  // namespace
}  // namespace qrl
