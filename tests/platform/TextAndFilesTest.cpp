#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/TextCodec.h"
#include "tests/support/TempDir.h"

namespace qrl {
namespace {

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
  EXPECT_EQ(*files::ReadAll(path), (Bytes{9, 8}));
  EXPECT_EQ(*files::ReadRange(path, 1, 1), (Bytes{8}));
  EXPECT_FALSE(files::ReadRange(path, 1, 2));
  EXPECT_FALSE(files::ReadRange(path, 3, 0));
  EXPECT_FALSE(files::WriteAtomic(dir.file("no/such/folder/x"), Bytes{1}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temp left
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
