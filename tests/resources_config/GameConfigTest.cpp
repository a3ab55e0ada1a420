#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/GameConfig.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

// A script text as the loader leaves it: lines ended by NUL.
std::string Script(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + '\0';
  return text;
}

TGameConfig Parse(const std::vector<std::string>& lines) {
  TGameConfig config;
  ParseConfigText(config, Script(lines));
  return config;
}

TEST(GameConfig, AcceptsEveryKeyOfTheDefinition) {
  EXPECT_EQ(ConfigKeyCount(), 132u);
}

TEST(GameConfig, LineSyntax) {
  const TGameConfig c = Parse({
      "; a comment: TITLE:no",
      "*TITLE:no",
      "",
      "title:Morning: a story",  // lower-case key; the value keeps its colon
      "no colon here",
      "UNKNOWN_KEY:5",
      ":5",
      "TXW_OFS_X:10",
      "TXW_OFS_X:20",  // the last one wins
      "end",           // only "END" ends the script
      "GAME_ID:demo",
      "END",
      "MAKER:after the end",
  });
  EXPECT_EQ(c.GameTitle, "Morning: a story");
  EXPECT_EQ(c.layout(lv::TXW_OFS_X), 20);
  EXPECT_EQ(c.RegistrySection, "demo");
  EXPECT_EQ(c.MakerName, "");
}

TEST(GameConfig, TextValuesKeepTheirBytes) {
  // "タイトル" in CP932 holds no ASCII, "ソ" ends in 0x5C; keys stay case-blind.
  const std::string title = "\x83\x5E\x83\x43\x83\x67\x83\x8B";
  const std::string so = "\x83\x5C";
  const TGameConfig c =
      Parse({"TITLE:" + title, "Maker_Reg:Software\\QrlTest", "FONT_NAME:Mixed Case",
             "DEFAULT_NAME2:" + so, "DEFAULT_NAME4:Four"});
  EXPECT_EQ(c.GameTitle, title);
  EXPECT_EQ(c.RegistryKeyPath, "Software\\QrlTest");
  EXPECT_EQ(c.FontName, "Mixed Case");
  EXPECT_EQ(c.DefaultPlayerNames[1], so);
  EXPECT_EQ(c.DefaultPlayerNames[3], "Four");
}

TEST(GameConfig, NumbersThatDoNotParseAreZero) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12", 12},
      {" 7", 7},
      {"-3", -3},
      {"+4", 4},
      {"", 0},
      {"12a", 0},
      {"abc", 0},
      {"1 ", 0},
      {"+-5", 0},
      {"-", 0},
      {"99999999999", 0},
      {"-2147483648", INT_MIN},
      {"0x10", 0},
      {"2147483647", INT_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigNumber(c.text), c.value) << c.text;
    // As a value of the game it is kept to the layout range.
    EXPECT_EQ(Parse({std::string("FONT_SIZE:") + c.text}).layout(lv::FONT_SIZE),
              std::clamp(c.value, -32767, 32767))
        << c.text;
  }
}

// Numbers from "_config" end up in sums and products of coordinates: every one is kept to
// +-32767 where it is read, so none of them can overflow an int where it is used.
TEST(GameConfig, NumbersAreKeptToTheLayoutRange) {
  const int layoutKeys[] = {lv::MOJI_MAX_X,    lv::TX_OFS_X, lv::TX_OFS_Y,     lv::TX_PITCH_X,
                            lv::TX_PITCH_Y,    lv::NP_OFS_X, lv::NP_OFS_Y,     lv::SPD_OFS_X,
                            lv::SPD_OFS_Y,     lv::SPD_MAX,  lv::SELECT_Y_POS, lv::SELECT_Y_PITCH,
                            lv::SELECT_TXT_OY, lv::TXW_OFS_X};
  const char* names[] = {"MOJI_MAX_X",    "TX_OFS_X", "TX_OFS_Y",     "TX_PITCH_X",
                         "TX_PITCH_Y",    "NP_OFS_X", "NP_OFS_Y",     "SPD_OFS_X",
                         "SPD_OFS_Y",     "SPD_MAX",  "SELECT_Y_POS", "SELECT_Y_PITCH",
                         "SELECT_TXT_OY", "TXW_OFS_X"};
  for (const auto& [text, kept] : {std::pair{"2147483647", 32767}, std::pair{"-2147483648", -32767},
                                   std::pair{"40000", 32767}, std::pair{"-500", -500}}) {
    std::vector<std::string> lines;
    for (const char* name : names) lines.push_back(std::string(name) + ":" + text);
    lines.push_back(std::string("LOG_BAR:") + text + ",1," + text + ",2");
    lines.push_back(std::string("QB_MS:1,") + text + ",20," + text + ",130,0,0");
    lines.push_back(std::string("PANEL_YES:") + text + "," + text);
    const TGameConfig c = Parse(lines);
    for (size_t i = 0; i < std::size(layoutKeys); ++i)
      EXPECT_EQ(c.layout(layoutKeys[i]), kept) << names[i] << ":" << text;
    EXPECT_EQ(c.BacklogLayout.Bar[0], kept);
    EXPECT_EQ(c.BacklogLayout.Bar[2], kept);
    EXPECT_EQ(c.QuickButtonTable[1][0], kept);
    EXPECT_EQ(c.QuickButtonTable[3][0], kept);
    EXPECT_EQ(c.PromptPanel.Yes.y, kept);
  }
}

TEST(GameConfig, ListValuesTakeTheirFields) {
  const TGameConfig c = Parse({
      "GAIJI:abc:def",
      "FONT_NAME:IPA,Gothic",
      "LOG_FONTSIZE:18,99",
      "LOG_BAR:1,2:3,4",
      "PANEL_YES:300,400",
      "PANEL_USE:1",
      "CFG_GRA:cfg_a,cfg_b",
      "CFG_VOL_KNOB:knob,x",
      "CFG_VOL1:11,21",
      "CFG_VOL4:14,24",
      "CFG_RIGHT_CLICK:1,2,3",  // fewer fields than the key needs: the rest is 0
      "CFG_SHASEL2:1,2,3,4,5,6",
      "TACHI_TYPE:1",
      "ZVD_GJP:1",
      "VOLUME3:-1500",
  });
  EXPECT_EQ(c.Gaiji, "abc");
  EXPECT_EQ(c.FontName, "IPA,Gothic");
  EXPECT_EQ(c.BacklogLayout.FontSize, 18);
  EXPECT_EQ(c.BacklogLayout.Bar, (TBacklogLayout::Int4{1, 2, 3, 4}));
  EXPECT_EQ(c.PromptPanel.Yes.x, 300);
  EXPECT_EQ(c.PromptPanel.Yes.y, 400);
  EXPECT_EQ(c.PromptPanel.Use, 1);
  EXPECT_EQ(c.ConfigScreenLayout.Gra[1], "cfg_b");
  EXPECT_EQ(c.ConfigScreenLayout.VolKnob, "knob,x");
  EXPECT_EQ(c.ConfigScreenLayout.VolFirst, (TConfigScreenLayout::Int4{11, 0, 0, 14}));
  EXPECT_EQ(c.ConfigScreenLayout.VolSecond, (TConfigScreenLayout::Int4{21, 0, 0, 24}));
  EXPECT_EQ(c.ConfigScreenLayout.RightClick,
            (std::array<int32_t, 12>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.ConfigScreenLayout.Shasel[1][5], 6);
  EXPECT_EQ(c.ConfigScreenLayout.Shasel[0][5], 0);
  EXPECT_EQ(c.TachiType, 1);
  EXPECT_EQ(c.layout(lv::ZVD_GJP), 1);
  EXPECT_EQ(c.layout(lv::VOLUME3), -1500);
}

TEST(GameConfig, QuickButtonKindZeroKeepsTheOtherColumns) {
  const TGameConfig c = Parse({
      "QB_MS:1,2,3,4,5,6,7",
      "QB_MS:0,9,9,9,9,9,9",
      "QB_S7:5,6,7,8,9,10,11",
      "QB_A+:2,1",
  });
  const auto& t = c.QuickButtonTable;
  EXPECT_EQ(t[0][0], 0);
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(t[col][0], col + 1) << col;
  EXPECT_EQ(t[0][18], 5);
  EXPECT_EQ(t[6][18], 11);
  EXPECT_EQ(t[0][10], 2);
  EXPECT_EQ(t[1][10], 1);
  EXPECT_EQ(t[2][10], 0);
  for (int col = 0; col < 7; ++col) EXPECT_EQ(t[col][19], 0);
}

TEST(GameConfig, SpeakerColours) {
  const struct {
    const char* field;
    TColor color;
  } cases[] = {
      {"F80", 0x0080F0},  // red 240, green 128, blue 0
      {"G0G", 0xFF00FF}, {"f80", 0x0080F0},
      {"", 0xFFFFFF},    {"F", 0x0000F0},  // missing channels are 0
      {"XYZ", 0x000000}, {"9A0", 0x00A090},
  };
  for (const auto& c : cases) {
    const TGameConfig config = Parse({std::string("NAME:3,Aoi,") + c.field});
    EXPECT_EQ(config.SpeakerTable.colors[3], c.color) << c.field;
  }
  // No colour field at all is white too.
  EXPECT_EQ(Parse({"NAME:4,Sora"}).SpeakerTable.colors[4], 0xFFFFFF);
}

TEST(GameConfig, SpeakerSlots) {
  const TGameConfig c = Parse({"NAME:0,First,F00", "NAME:59,Last,00F", "NAME:60,Nowhere,FFF",
                               "NAME:-1,Nowhere,FFF", "name:7,Lower"});
  const auto& t = c.SpeakerTable;
  EXPECT_EQ(t.names[0], "First");
  EXPECT_EQ(t.defined[0], 1);
  EXPECT_EQ(t.names[59], "Last");
  EXPECT_EQ(t.colors[59], 0xF00000);
  EXPECT_EQ(t.names[7], "Lower");
  int defined = 0;
  for (int d : t.defined) defined += d;
  EXPECT_EQ(defined, 3);
}

TEST(GameConfig, LastLineWithoutNulAndStrayBytes) {
  TGameConfig c;
  ParseConfigText(c, std::string("TXW_SIZE_X:760\0TXW_SIZE_Y:160", 29));
  EXPECT_EQ(c.layout(lv::TXW_SIZE_X), 760);
  EXPECT_EQ(c.layout(lv::TXW_SIZE_Y), 160);
  ParseConfigText(c, std::string("\xFF\xFE:1\0\x81:2\0", 8));  // keys of stray bytes match nothing
  EXPECT_EQ(c.layout(lv::TXW_SIZE_X), 760);
}

TEST(GameConfig, MissingScriptLeavesEverythingEmpty) {
  test::TestEngine t;
  ParseConfigScript(t.e);
  EXPECT_EQ(t.e.config.GameTitle, "");
  EXPECT_EQ(t.e.config.layout(lv::FONT_SIZE), 0);
}

// The demo game's definition, as the build stores it: CP932 lines ended by NUL.
TEST(GameConfig, DemoDefinition) {
  const auto path = std::filesystem::path(QRL_SOURCE_DIR) / "demo/_config";
  const auto bytes = files::ReadAll(path.string(), files::kAnySize);
  ASSERT_TRUE(bytes);
  std::string text = Utf8ToCp932(std::string(bytes->begin(), bytes->end()));
  std::replace(text.begin(), text.end(), '\n', '\0');
  TGameConfig c;
  ParseConfigText(c, text);
  EXPECT_EQ(Cp932ToUtf8(c.GameTitle), "はじまりの朝");
  EXPECT_EQ(c.RegistryKeyPath, "Software\\QrlDemo");
  EXPECT_EQ(c.RegistrySection, "demo");
  EXPECT_EQ(c.FontName, "IPAGothic");
  EXPECT_EQ(c.layout(lv::FONT_SIZE), 22);
  EXPECT_EQ(c.layout(lv::TXW_SIZE_X), 760);
  EXPECT_EQ(c.layout(lv::TXW_SIZE_Y), 160);
  EXPECT_EQ(c.layout(lv::TXW_OFS_Y) + c.layout(lv::TXW_SIZE_Y), 580);
  // The name plate looks speakers up from entry 1 on.
  EXPECT_FALSE(c.SpeakerTable.defined[0]);
  EXPECT_EQ(Cp932ToUtf8(c.SpeakerTable.names[1]), "葵");
  EXPECT_EQ(c.SpeakerTable.colors[1], 0xC080F0);
  EXPECT_EQ(c.SpeakerTable.colors[2], 0xF0C080);
  // Its sounds are made at one level and play at full volume.
  for (const int v : {lv::VOLUME1, lv::VOLUME2, lv::VOLUME3, lv::VOLUME4})
    EXPECT_EQ(c.layout(v), 0);
}

}  // namespace
}  // namespace qrl
