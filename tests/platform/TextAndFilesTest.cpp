#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/TextCodec.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace qrl {
namespace {

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(TextCodec, Cp932RoundTripsWindowsTable) {
  struct Case {
    std::string cp932, utf8;
  };
  const Case cases[] = {
      {"\x5C", "\\"},                // backslash, not a yen sign
      {"\x81\x60", "\xEF\xBD\x9E"},  // wave dash as U+FF5E
      {"\x82\xA0", "\xE3\x81\x82"},  // hiragana a
      {"\x83\x5C", "\xE3\x82\xBD"},  // trail byte 0x5C
      {"\x87\x40", "\xE2\x91\xA0"},  // circled 1
      {"A\x93\xFA", "A\xE6\x97\xA5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
  }
  EXPECT_EQ(Cp932ToUtf8("a\x85\x40z"), "a?z");  // unassigned code costs one '?'
}

TEST(TextCodec, UpperCaseLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(UpperCp932("bg\x83\x61x"), "BG\x83\x61X");  // 0x61 as a trail byte stays
  EXPECT_TRUE(EqualNoCaseCp932("Main", "MAIN"));
}

TEST(Files, JoinAndCaseInsensitiveResolve) {
  EXPECT_EQ(files::Join("a", "b"), "a/b");
  EXPECT_EQ(files::Join("a/", "b"), "a/b");
  EXPECT_EQ(files::Join("", "b"), "b");
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("Save"));
  std::ofstream(dir.file("Save/SAVE01.DAT")) << "x";
  EXPECT_EQ(files::Resolve(dir.path(), "save/save01.dat"), dir.file("Save/SAVE01.DAT"));
  EXPECT_EQ(files::Resolve(dir.path(), "missing.dat"), dir.file("missing.dat"));
}

TEST(Files, WriteAtomicReplacesWholeFileAndReadRangeChecksBounds) {
  test::TempDir dir;
  const std::string path = dir.file("data.bin");
  ASSERT_TRUE(files::WriteAtomic(path, Bytes{1, 2, 3, 4}));
  ASSERT_TRUE(files::WriteAtomic(path, Bytes{9, 8}));
  EXPECT_EQ(*files::ReadAll(path, files::kAnySize), (Bytes{9, 8}));
  EXPECT_EQ(*files::ReadRange(path, 1, 1), (Bytes{8}));
  EXPECT_FALSE(files::ReadRange(path, 1, 2));
  EXPECT_FALSE(files::ReadRange(path, 3, 0));
  EXPECT_FALSE(files::WriteAtomic(dir.file("no/such/folder/x"), Bytes{1}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temp left
}

// A file replaced by WriteAtomic is a new file; one left alone keeps its inode.
TEST(Files, WriteAtomicIfChangedLeavesAFileWithTheSameBytesAlone) {
  test::TempDir dir;
  const std::string path = dir.file("save0.dat");
  ASSERT_TRUE(files::WriteAtomicIfChanged(path, Bytes{1, 2, 3}));  // missing: written
  const ino_t first = Inode(path);
  ASSERT_TRUE(files::WriteAtomicIfChanged(path, Bytes{1, 2, 3}));
  EXPECT_EQ(Inode(path), first);
  ASSERT_TRUE(files::WriteAtomicIfChanged(path, Bytes{1, 2}));  // a prefix is not the same
  EXPECT_EQ(*files::ReadAll(path, 100), (Bytes{1, 2}));
  ASSERT_TRUE(files::WriteAtomicIfChanged(path, Bytes{1, 2, 3}));
  EXPECT_EQ(*files::ReadAll(path, 100), (Bytes{1, 2, 3}));
  ASSERT_TRUE(files::WriteAtomicIfChanged(path, Bytes{1, 2, 4}));
  EXPECT_EQ(*files::ReadAll(path, 100), (Bytes{1, 2, 4}));
}

// What is at the writer's own temporary name goes only when it is a file this user's writer
// left (a process of the same id that died); anything else stays and the write fails, the old
// file whole.
TEST(Files, WriteAtomicRemovesOnlyItsOwnLeftoverAtItsTemporaryName) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  const std::string victim = dir.file("victim"), slot = dir.file("save01.dat");
  const std::string temp = files::TempNameFor(slot, ::getpid());
  const struct {
    const char* what;
    std::function<bool()> plant;  // false: this user cannot make it here
    bool written;
  } cases[] = {
      {"a file of this user", [&] { return files::WriteAtomic(temp, Bytes{9}); }, true},
      {"a link", [&] { return ::symlink(victim.c_str(), temp.c_str()) == 0; }, false},
      {"a link to nothing", [&] { return ::symlink(dir.file("none").c_str(), temp.c_str()) == 0; },
       false},
      {"a FIFO", [&] { return ::mkfifo(temp.c_str(), 0644) == 0; }, false},
      {"a folder", [&] { return fs::create_directory(temp); }, false},
      {"another user's file",
       [&] {
         const uid_t other = ::geteuid() == 1000 ? 1001 : 1000;
         return files::WriteAtomic(temp, Bytes{9}) && ::lchown(temp.c_str(), other, -1) == 0;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(temp);
    ASSERT_TRUE(files::WriteAtomic(victim, Bytes{'k'}));
    ASSERT_TRUE(files::WriteAtomic(slot, Bytes{'o', 'l', 'd'}));
    if (!c.plant()) {
      std::cout << "skipped " << c.what << ": this user cannot give a file away\n";
      continue;
    }
    const fs::file_status planted = fs::symlink_status(temp);
    EXPECT_EQ(files::WriteAtomic(slot, Bytes{1, 2, 3}), c.written);
    const Bytes expected = c.written ? Bytes{1, 2, 3} : Bytes{'o', 'l', 'd'};
    EXPECT_EQ(*files::ReadAll(slot, 100), expected);
    EXPECT_EQ(*files::ReadAll(victim, 100), (Bytes{'k'}));
    if (c.written) {
      EXPECT_FALSE(files::Present(temp));
    } else {
      EXPECT_EQ(errno, EEXIST);
      EXPECT_EQ(fs::symlink_status(temp).type(), planted.type());
    }
  }
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A file without any write bit is read-only whoever writes, root included (whom the permission
// check lets through).
TEST(Files, WriteAtomicNeverReplacesAFileWithoutAWriteBit) {
  test::TempDir dir;
  const std::string path = dir.file("save02.dat");
  const struct {
    mode_t mode;
    bool replaced;
  } cases[] = {{0644, true}, {0600, true}, {0200, true}, {0444, false}, {0400, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::filesystem::remove(path);
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(files::WriteAtomic(path, Bytes{'n', 'e', 'w'}), c.replaced);
    if (!c.replaced) {
      EXPECT_EQ(Mode(path), c.mode);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(*files::ReadAll(path, 100),
              c.replaced ? (Bytes{'n', 'e', 'w'}) : (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

// A rewrite leaves a private file private; a new file gets the usual mode.
TEST(Files, ARewriteKeepsTheModeOfTheFileItReplaces) {
  test::TempDir dir;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  using Write = std::function<bool(const std::string&)>;
  const Write writers[] = {
      [](const std::string& path) { return files::WriteAtomic(path, Bytes{1}); },
      [](const std::string& path) {
        files::AtomicFileWriter file(path);
        const uint8_t one = 1;
        return file.Append(&one, 1) && file.Commit();
      }};
  for (const Write& write : writers) {
    const std::string fresh = dir.file("fresh.dat");
    std::filesystem::remove(fresh);
    ASSERT_TRUE(write(fresh));
    EXPECT_EQ(Mode(fresh), 0644 & ~mask);
    for (const mode_t mode : {0600, 0640, 0660, 0606, 0200}) {
      SCOPED_TRACE(mode);
      const std::string path = dir.file("save0.dat");
      std::ofstream(path) << "old";
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      ASSERT_TRUE(write(path));
      EXPECT_EQ(Mode(path), mode);
    }
  }
}

// As an ordinary user in a folder of its own, which would let a rename replace anything in it:
// its own file made read-only stays; a new file is written.
TEST(Files, WriteAtomicNeverReplacesAFileTheUserMayNotWrite) {
  if (const std::string why = test::WhyNoUserForAPermissionCase(); !why.empty())
    GTEST_SKIP() << why;
  const test::UnprivilegedFolder game;
  const std::string own = game.file("save02.dat"), fresh = game.file("save04.dat");
  std::ofstream(own) << "old";
  game.Give(own);
  ASSERT_EQ(::chmod(own.c_str(), 0444), 0);

  const int replaced = game.Run([&] {
    return (files::WriteAtomic(own, Bytes{1}) ? 1 : 0) |
           (files::WriteAtomic(fresh, Bytes{1}) ? 2 : 0);
  });
  EXPECT_EQ(replaced, 2);  // only the new file is written
  EXPECT_EQ(files::ReadAll(own, 100), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Mode(own), 0444u);
}

// The same folder holding another user's file that the user may read but not write.
TEST(Files, WriteAtomicNeverReplacesAnotherUsersFile) {
  if (const std::string why = test::WhyNoUserForAPermissionCase(); !why.empty())
    GTEST_SKIP() << why;
  const test::UnprivilegedFolder game;
  const std::string others = game.file("save03.dat");
  std::ofstream(others) << "old";
  ASSERT_EQ(::chmod(others.c_str(), 0644), 0);
  if (!game.GiveToAnotherUser(others))
    GTEST_SKIP() << "no file of another user can be made here (an ordinary user cannot give "
                    "one away)";

  EXPECT_EQ(game.Run([&] { return files::WriteAtomic(others, Bytes{1}) ? 1 : 0; }), 0);
  EXPECT_EQ(files::ReadAll(others, 100), (Bytes{'o', 'l', 'd'}));
}

// Only the program's own leftovers go: a regular file of this user under the temporary name
// of a file the program writes there, from a writer no longer running (or this process).
TEST(Files, OnlyTheProgramsOwnStaleTemporaryFilesAreRemoved) {
  enum class Kind { File, Link, Folder, OthersFile };
  const long dead = 99999999;  // above any pid_max
  const long self = ::getpid(), alive = ::getppid();
  const struct {
    const char* name;
    long pid;
    Kind kind;
    bool removed;
  } cases[] = {
      {"save01.dat", dead, Kind::File, true},
      {"save0.dat", self, Kind::File, true},
      {"save0.dat", alive, Kind::File, false},  // a writer at work
      {"notes.txt", dead, Kind::File, false},   // the player's, not a name the program writes
      {"diary", dead, Kind::File, false},
      {"save01.dat", dead, Kind::Link, false},  // the writer never makes a link
      {"save0.dat", dead, Kind::Folder, false},
      {"save02.dat", dead, Kind::OthersFile, false},
  };
  const auto ours = [](std::string_view name) {
    return name == "save0.dat" || name == "save01.dat" || name == "save02.dat";
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string path = files::TempNameFor(dir.file(c.name), c.pid);
    SCOPED_TRACE(path);
    switch (c.kind) {
      case Kind::File:
        std::ofstream(path) << "x";
        break;
      case Kind::Link:
        std::ofstream(dir.file("target")) << "x";
        std::filesystem::create_symlink(dir.file("target"), path);
        break;
      case Kind::Folder:
        std::filesystem::create_directory(path);
        break;
      case Kind::OthersFile:
        std::ofstream(path) << "x";
        if (::chown(path.c_str(), test::kNobody, test::kNobody) != 0) continue;  // needs the power
        break;
    }
    EXPECT_EQ(files::RemoveStaleTemps(dir.path(), ours), c.removed ? 1 : 0);
    EXPECT_EQ(files::Present(path), !c.removed);
  }
}

TEST(Files, ReadsAreCappedWithoutReadingAHugeFile) {
  test::TempDir dir;
  const std::string huge = dir.file("huge.dat");
  std::ofstream(huge) << "abc";
  std::filesystem::resize_file(huge, uint64_t{2} << 30);  // sparse
  EXPECT_FALSE(files::ReadAll(huge, 1 << 20));
  EXPECT_EQ(*files::ReadHead(huge, 3), (Bytes{'a', 'b', 'c'}));
  std::ofstream(dir.file("small")) << "xy";
  EXPECT_EQ(*files::ReadAll(dir.file("small"), 2), (Bytes{'x', 'y'}));
  EXPECT_FALSE(files::ReadAll(dir.file("small"), 1));
  EXPECT_EQ(*files::ReadHead(dir.file("small"), 10), (Bytes{'x', 'y'}));
  EXPECT_FALSE(files::ReadHead(dir.path(), 10));  // a folder is not a file
}

TEST(Files, ALinkIsFollowedOnlyWhereLinksAreAllowed) {
  test::TempDir dir;
  std::ofstream(dir.file("real")) << "xy";
  std::filesystem::create_symlink(dir.file("real"), dir.file("link"));
  const files::FileHandle followed = files::OpenForReading(dir.file("link"));
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed.size(), 2u);
  EXPECT_FALSE(files::OpenForReading(dir.file("link"), files::Links::Refuse));
  EXPECT_FALSE(files::ReadAll(dir.file("link"), 10, files::Links::Refuse));
  EXPECT_TRUE(files::ReadAll(dir.file("real"), 10, files::Links::Refuse));
}

TEST(Random, SeededSequenceRepeatsWithinRandMax) {
  Random a, b;
  a.seed(42);
  b.seed(42);
  for (int i = 0; i < 1000; ++i) {
    const int v = a.rand();
    EXPECT_EQ(v, b.rand());
    EXPECT_GE(v, 0);
    EXPECT_LE(v, Random::kRandMax);
  }
}

}  // namespace
}  // namespace qrl
