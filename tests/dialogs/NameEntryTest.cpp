// The name dialog's rules: which names are valid, what "OK" stores and when it refuses.
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/NameEntry.h"
#include "tests/dialogs/DialogFixture.h"

namespace qrl::test {
namespace {

TEST(PlayerName, ValidOnlyAsOneToSixFullWidthCharacters) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {J("あ"), true},
      {J("あいう"), true},           // 6 bytes
      {J("あいうえおか"), true},     // 12 bytes
      {J("あいうえおかき"), false},  // 14 bytes
      {"", false},
      {"abcdef", false},          // half-width letters
      {J("あ") + "\xB1", false},  // half-width katakana
      {"\xB1" + J("あ"), false},
      {J("あ") + "\x82", false},  // a cut character
      {J("Ａ１"), true},          // full-width letters and digits are double-byte
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidPlayerName(c.name), c.valid) << Cp932ToUtf8(c.name);
}

using NameEntry = DialogFixture;

TEST_F(NameEntry, OkStoresAllThreeNamesInMemoryScriptAndSettings) {
  std::array<std::string, 3> edits = {J("たろう"), J("たっくん"), J("すずき")};
  ASSERT_TRUE(AcceptPlayerNames(e, edits));
  const char* values[] = {"PlayerName", "PlayerName2", "PlayerName3"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(e.settings.PlayerNames[i], edits[i]);
    EXPECT_EQ(e.script.ScriptStrings[i].view(), edits[i]);
    EXPECT_EQ(Stored(values[i]), edits[i]);
  }
}

TEST_F(NameEntry, ARefusedNameKeepsEarlierNamesAndWritesNothing) {
  std::array<std::string, 3> edits = {J("たろう"), "taku", J("すずき")};
  EXPECT_FALSE(AcceptPlayerNames(e, edits));
  EXPECT_EQ(e.script.ScriptStrings[0].view(), J("たろう"));  // handled before the refusal
  EXPECT_EQ(edits[1], J("ゆう"));                            // the name in use is back
  EXPECT_EQ(e.script.ScriptStrings[2].view(), J("やまだ"));  // not reached
  EXPECT_FALSE(Stored("PlayerName").has_value());

  edits[1] = J("たく");
  EXPECT_TRUE(AcceptPlayerNames(e, edits));
  EXPECT_EQ(Stored("PlayerName2"), J("たく"));
}

TEST_F(NameEntry, ANameWithoutDefaultIsIgnoredButStillWritten) {
  e.config.DefaultPlayerNames[2] = "";
  std::array<std::string, 3> edits = {J("ゆうと"), J("ゆう"), "bad name"};
  EXPECT_TRUE(AcceptPlayerNames(e, edits));
  EXPECT_EQ(e.script.ScriptStrings[2].view(), J("やまだ"));
  EXPECT_EQ(Stored("PlayerName3"), J("やまだ"));
}

}  // namespace
}  // namespace qrl::test
