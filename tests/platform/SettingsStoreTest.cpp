#include <gtest/gtest.h>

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
  EXPECT_TRUE(store.writeString("K", "S", "=odd[name", "x"));
  EXPECT_EQ(store.readString("K", "S", "=odd[name"), "x");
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

}  // namespace
}  // namespace qrl
