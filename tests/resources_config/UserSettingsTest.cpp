/*
 * Checks how stored settings become engine state and how changes go back to the store. Most tests
 * put text values under one key and section, read them into the engine, then compare the settings
 * fields, script variables and sound table that the read filled in. Defaults come from the config
 * that the fixture sets up. Other tests go through the game's own writers, including while the
 * store refuses every write. The last two judge whether a folder lies on a disc from a mount table
 * passed in as text, so no real drive is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Texts.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "screens/NameEntry.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/SettingsDialog.h"
#include "screens/SystemData.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

constexpr const char* kKey = "Software\\QrlTest";
constexpr const char* kSection = "test";

// An engine whose _config names the settings key and gives the settings' defaults.
struct Settings : ::testing::Test {
  // Declared first because the two references below bind into it and members are built in order of
  // declaration.
  test::TestEngine t;
  Engine& e = t.e;
  TUserSettings& s = t.e.settings;

  Settings() {
    TGameConfig& c = e.config;
    c.RegistryKeyPath = kKey;
    c.RegistrySection = kSection;
    c.FontName = "IPAGothic";
    c.LayoutValues[lv::FONT_SIZE] = 22;
    // Volumes are scaled by 2.5 when read, so these four defaults reach the sound table as -2500,
    // -2, -7500 and 0.
    c.LayoutValues[lv::VOLUME1] = -1000;
    c.LayoutValues[lv::VOLUME2] = -1;
    c.LayoutValues[lv::VOLUME3] = -3000;
    c.LayoutValues[lv::VOLUME4] = 0;
    c.LayoutValues[lv::TXW_COLOR_R] = 10;
    c.LayoutValues[lv::TXW_COLOR_G] = 20;
    c.LayoutValues[lv::TXW_COLOR_B] = 30;
    c.LayoutValues[lv::TXW_ALPHA] = 200;
    c.LayoutValues[lv::TXW_ALPHA2] = 150;
    c.DefaultPlayerNames = {"Aoi", "Sora", "Umi", "Four"};
  }
  // A failed ASSERT returns only from this helper: the test is marked as failed but carries on
  // with its next line.
  void Put(const char* name, const std::string& value) {
    ASSERT_TRUE(t.store.writeString(kKey, kSection, name, value));
  }
  // The geometry is screen width and height, then window width and height. A second read on the
  // same engine replaces the results of the first, which the table-driven tests rely on.
  void Read(ScreenGeometry screen = {1920, 1080, 808, 640}) { ReadUserSettings(e, screen); }
};

TEST_F(Settings, DefaultsWhenNothingIsStored) {
  // A leftover from before the read: with no GV04 stored, the read has to put 0 here rather than
  // leave 99 standing.
  e.script.vars.G(4) = 99;
  Read();
  // The window is centred: (1920 - 808) / 2 = 556 and (1080 - 640) / 2 = 220.
  EXPECT_EQ(s.WindowLeft, 556);
  EXPECT_EQ(s.WindowTop, 220);
  const auto& snd = s.SoundSettings;
  EXPECT_EQ(snd[11], 1);
  EXPECT_EQ(snd[12], 1);
  EXPECT_EQ(s.TextDelayOn, 1);
  EXPECT_EQ(s.FullScreenSetting, 0);
  EXPECT_EQ(s.StopSkipAtUnread, 1);
  EXPECT_EQ(s.BreakOnSelect, 1);
  EXPECT_EQ(s.MemorySaveMode, 0);
  EXPECT_EQ(s.MessageFontName, "IPAGothic");
  EXPECT_EQ(s.EffectCutOnSkip, 1);
  EXPECT_EQ(e.script.vars.S(SysVar::DatePanel), 1);
  EXPECT_EQ(e.script.vars.S(SysVar::TxwStyle), 1);
  EXPECT_EQ(snd[9], 1);
  EXPECT_EQ(snd[10], 1);
  for (int i = 13; i <= 17; ++i) EXPECT_EQ(snd[i], 1) << i;
  for (int i = 18; i <= 22; ++i) EXPECT_EQ(snd[i], 0) << i;
  EXPECT_EQ(snd[1], -2500);
  EXPECT_EQ(snd[2], -2);
  EXPECT_EQ(snd[3], -7500);
  EXPECT_EQ(snd[4], 0);
  EXPECT_EQ(snd[0], 0);  // the master volume is the sound engine's
  EXPECT_EQ(s.FontSizeSetting, 22);
  EXPECT_EQ(s.PlayerNames[0], "Aoi");
  EXPECT_EQ(s.PlayerNames[2], "Umi");
  EXPECT_EQ(e.script.vars.S(SysVar::PlayerNamesChanged), 0);
  EXPECT_EQ(e.script.vars.G(4), 0);
  EXPECT_EQ(s.TextBackColor.r, 10);
  EXPECT_EQ(s.TextBackColor.b, 30);
  EXPECT_EQ(s.TextBackColor.a, 200);
  EXPECT_EQ(s.NovelBackAlpha, 150);
}

// On/off settings collapse to 0 or 1, so the stored 7, 3 and 2 all read as 1, while counts, styles
// and levels keep their number. Delay is inverted: a stored 1 turns TextDelayOn off.
TEST_F(Settings, StoredValuesAndTheirTransformations) {
  Put("Left", "5");
  Put("delay", "1");  // names match without regard to case
  Put("Seen", "0");
  Put("BreakonSelect", "7");
  Put("AnimQuality", "3");
  Put("CV_THROUGH", "2");
  Put("FontName", "Mincho");
  Put("Clear", "4");
  Put("fontbold", "1");
  Put("DatePanel", "0");
  Put("TXWStyle", "3");
  Put("SE_LVL4", "8");
  Put("GV00", "5");
  Put("GV09", "-9");
  Put("TXBG_A2", "77");
  Read();
  EXPECT_EQ(s.WindowLeft, 5);
  EXPECT_EQ(s.TextDelayOn, 0);
  EXPECT_EQ(s.StopSkipAtUnread, 0);
  EXPECT_EQ(s.BreakOnSelect, 1);
  EXPECT_EQ(s.AnimQuality, 1);
  EXPECT_EQ(s.VoiceThrough, 1);
  EXPECT_EQ(s.MessageFontName, "Mincho");
  EXPECT_EQ(s.ClearCount, 4);
  EXPECT_EQ(s.FontBold, 1);
  EXPECT_EQ(e.script.vars.S(SysVar::DatePanel), 0);
  EXPECT_EQ(e.script.vars.S(SysVar::TxwStyle), 3);
  EXPECT_EQ(s.SoundSettings[22], 8);
  EXPECT_EQ(e.script.vars.G(0), 5);
  EXPECT_EQ(e.script.vars.G(9), -9);
  EXPECT_EQ(s.NovelBackAlpha, 77);
}

// The stored number is multiplied by 2.5, cut toward zero and held within -10000 to 0. So -2999
// gives -7497.5 and then -7497, -5000 gives -12500 and then -10000, and 100 ends at 0. The lowest
// 32-bit number must not wrap round while being scaled.
TEST_F(Settings, VolumesScaleByTwoAndAHalfTowardZero) {
  const struct {
    const char* stored;
    int32_t volume;
  } cases[] = {
      {"-3000", -7500},        {"-1", -2},      {"0", 0},
      {"-2999", -7497},        {"100", 0},      {"-5000", -10000},
      {"-2147483648", -10000}, {"junk", -2500},  // a value that is not a number gives the default
                                                 // (VOLUME1 -1000)
  };
  for (const auto& c : cases) {
    Put("Vol1", c.stored);
    Read();
    EXPECT_EQ(s.SoundSettings[1], c.volume) << c.stored;
  }
}

// A stored 0 turns into 2 on a screen 600 wide but not on one 601 wide. Width 0 stands for an
// unknown screen and changes nothing, and a stored 1 stays 1 even at 500.
TEST_F(Settings, NarrowScreenStartsInFullScreen) {
  const struct {
    const char* stored;
    int width;
    int setting;
  } cases[] = {{"0", 600, 2}, {"0", 601, 0}, {"1", 500, 1}, {"0", 0, 0}, {"2", 1024, 2}};
  for (const auto& c : cases) {
    Put("SMode", c.stored);
    // Set beforehand so that the 0 expected below can only come from the read.
    s.FullScreenActive = 1;
    Read({c.width, 480, 808, 640});
    EXPECT_EQ(s.FullScreenSetting, c.setting) << c.stored << " " << c.width;
    EXPECT_EQ(s.FullScreenActive, 0);
  }
}

TEST_F(Settings, WindowCentredOnASmallerScreenRoundsTowardZero) {
  // (701 - 808) / 2 is -53.5 and (501 - 640) / 2 is -69.5; both lose their fraction toward zero.
  Read({701, 501, 808, 640});
  EXPECT_EQ(s.WindowLeft, -53);
  EXPECT_EQ(s.WindowTop, -69);
  Read({0, 0, 808, 640});  // screen unknown
  EXPECT_EQ(s.WindowLeft, 0);
}

// A stored place is brought back onto the screen: the whole window when it fits, else no
// further off than centring it would be.
TEST_F(Settings, StoredWindowPlaceComesBackOntoTheScreen) {
  const struct {
    const char *left, *top;
    int screenWidth, screenHeight;
    int wantLeft, wantTop;
  } cases[] = {
      {"100", "50", 1280, 1024, 100, 50},  // on the screen: kept
      {"5000", "4000", 1280, 1024, 472, 420},
      {"-5", "2147483647", 1280, 1024, 0, 420},
      {"-2147483648", "-1", 1280, 1024, 0, 0},
      {"5", "-100", 701, 501, 0, -100},  // a larger window than the screen
      {"-200", "-53", 701, 501, -107, -53},
  };
  for (const auto& c : cases) {
    Put("Left", c.left);
    Put("Top", c.top);
    Read({c.screenWidth, c.screenHeight, 808, 604});
    EXPECT_EQ(s.WindowLeft, c.wantLeft) << c.left;
    EXPECT_EQ(s.WindowTop, c.wantTop) << c.top;
  }
}

TEST_F(Settings, PlayerNamesChangedOnlyWhenOneDiffers) {
  const struct {
    const char* value;
    const char* name;
    int changed;
  } cases[] = {
      {"PlayerName", "Aoi", 0},
      {"PlayerName3", "Umi", 0},
      {"PlayerName3", "Kai", 1},
      {"PlayerName", "aoi", 1},  // names compare byte for byte
  };
  for (const auto& c : cases) {
    // A new engine, and with it a new store, for each case; otherwise a name stored by an earlier
    // case would still count as a difference.
    test::TestEngine fresh;
    fresh.e.config = e.config;
    ASSERT_TRUE(fresh.store.writeString(kKey, kSection, c.value, c.name));
    // 5 is neither result, so the read has to write the flag in both directions and not just raise
    // it.
    fresh.e.script.vars.S(SysVar::PlayerNamesChanged) = 5;
    ReadUserSettings(fresh.e);
    EXPECT_EQ(fresh.e.script.vars.S(SysVar::PlayerNamesChanged), c.changed)
        << c.value << "=" << c.name;
  }
}

// Text that is not a number, or is empty, gives the default, and so does a save slot out of range:
// 150 becomes 0, not the nearest slot. Font size and colours are clamped instead, so 300 becomes
// 255 and -5 becomes 0.
TEST_F(Settings, BadValuesGiveDefaultsAndRangesAreKept) {
  Put("BGM_ENA", "on");
  Put("EFX_CUT", "");
  Put("FONTSIZE", "500");
  Put("TXBG_R", "300");
  Put("TXBG_G", "-5");
  Put("TXBG_B", "x");
  Put("LastSaveSlot", "150");
  Read();
  EXPECT_EQ(s.SoundSettings[11], 1);
  EXPECT_EQ(s.EffectCutOnSkip, 1);
  EXPECT_EQ(s.FontSizeSetting, kMaxFontSize);
  EXPECT_EQ(s.TextBackColor.r, 255);
  EXPECT_EQ(s.TextBackColor.g, 0);
  EXPECT_EQ(s.TextBackColor.b, 30);
  EXPECT_EQ(s.LastSaveSlot, 0);

  // Zero is a valid number, so it is raised to the smallest size rather than replaced by the
  // default of 22.
  Put("FONTSIZE", "0");
  Put("LastSaveSlot", "42");
  Read();
  EXPECT_EQ(s.FontSizeSetting, kMinFontSize);
  EXPECT_EQ(s.LastSaveSlot, 42);
}

TEST_F(Settings, WritersStoreUnderTheGamesKey) {
  ASSERT_TRUE(WriteSetting(e, "Vol2", -3000));
  ASSERT_TRUE(WriteSettingText(e, "PlayerName2", "Kai"));
  // The store holds the unscaled number; the factor of 2.5 is applied on reading, which is why the
  // same setting then shows as -7500.
  EXPECT_EQ(t.store.readInt(kKey, kSection, "VOL2", 0), -3000);
  Read();
  EXPECT_EQ(s.SoundSettings[2], -7500);
  EXPECT_EQ(s.PlayerNames[1], "Kai");
  EXPECT_EQ(e.script.vars.S(SysVar::PlayerNamesChanged), 1);
}

// The store refuses every write here (a link planted at its lock file): each writer's value is
// kept for the rest of the run, where the game reads it, and the player is told once.
TEST_F(Settings, ValuesTheStoreRefusesAreKeptAndToldOnce) {
  // The folder has to exist first, since create_symlink throws when the parent of the link is
  // missing.
  std::filesystem::create_directories(t.store.folder());
  std::filesystem::create_symlink(t.dir.file("elsewhere"), t.store.path() + ".lock");
  // Player names are double-byte characters only.
  std::array<std::string, 3> names = {Utf8ToCp932("あおい"), Utf8ToCp932("かい"),
                                      Utf8ToCp932("うみ")};
  // Each run adds one to the clear count, starting from what the settings give: 1 the first time,
  // 2 when it is run again below.
  const auto gameCleared = [&] {
    char line[] = "@gameclr";
    (void)e.script.commands.ExecuteCommand(Commands::FindCommand("gameclr"), line);
  };
  const struct {
    const char* name;
    std::function<void()> write;
    int value;
  } cases[] = {
      {"GV03",
       [&] {
         e.script.vars.G(3) = 33;
         e.screens.systemData.SyncSystemData(0);
       },
       33},
      {"Clear", gameCleared, 1},
      {"LastSaveSlot", [&] { (void)e.screens.saveSlots.SaveSlot(7, true); }, 7},
      {"SMode",
       [&] {
         s.FullScreenSetting = 2;
         e.run.ForceWindowed();
       },
       0},
      {"GMode", [&] { SettingControlChanged(e, SettingControl::GraphicsMode, 1); }, 1},
      {"Delay", [&] { SettingControlChanged(e, SettingControl::TextSpeed, 1); }, 1},
  };
  for (const auto& c : cases) {
    c.write();
    // The fallback of -1 matches no expected value, so a match proves that the kept value was
    // found, while the next check proves that the store itself received nothing.
    EXPECT_EQ(ReadSetting(e, c.name, -1), c.value) << c.name;
    EXPECT_FALSE(t.store.readString(kKey, kSection, c.name)) << c.name;
  }
  ASSERT_TRUE(AcceptPlayerNames(e, names));
  // The first name is stored as PlayerName without a number, so PlayerName2 belongs to index 1.
  EXPECT_EQ(s.Unsaved.Find(kKey, kSection, "PlayerName2"), names[1]);
  // The game goes on with the kept values: the count goes on, the dialog shows the choice and
  // the text speed applies.
  gameCleared();
  EXPECT_EQ(e.script.vars.S(SysVar::ClearCount), 2);
  EXPECT_EQ(SettingControlValue(e, SettingControl::GraphicsMode), 1);
  // Set to the opposite first, so that ApplySettings has to bring in the kept Delay of 1, which
  // means TextDelayOn 0.
  s.TextDelayOn = 1;
  e.script.ApplySettings();
  EXPECT_EQ(s.TextDelayOn, 0);
  const auto told =
      std::count_if(t.dialogs.shown.begin(), t.dialogs.shown.end(),
                    [](const auto& d) { return d.text == texts::kSettingsWriteFailed; });
  EXPECT_EQ(told, 1);

  // Once the store takes values again, a new one is stored and the store's is read again.
  std::filesystem::remove(t.store.path() + ".lock");
  // The value kept for GMode is still 1 from the dialog. Reading 0 afterwards shows that a
  // successful write also ends the use of the kept one.
  EXPECT_TRUE(WriteSetting(e, "GMode", 0));
  EXPECT_EQ(t.store.readInt(kKey, kSection, "GMode", -1), 0);
  EXPECT_EQ(ReadSetting(e, "GMode", -1), 0);
}

TEST_F(Settings, CdFolder) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sr0 /nonexistent-qrl/cd iso9660 ro 0 0\n";
  // With nothing stored the folder becomes the text "NULL", even though the table lists a disc.
  ReadCdFolderSetting(e, mounts);
  EXPECT_EQ(s.CdFolder, "NULL");
  EXPECT_EQ(s.CdFolderIsDisc, 0);

  // One trailing slash or backslash is removed, but the root stays "/". In the last case the final
  // byte equals a backslash yet is the second half of a double-byte character, so removing it
  // would cut that character in two.
  const struct {
    const char* stored;
    const char* folder;
    int disc;
  } cases[] = {
      {"/nonexistent-qrl/cd/", "/nonexistent-qrl/cd", 1},
      {"/nonexistent-qrl/cd", "/nonexistent-qrl/cd", 1},
      {"/nonexistent-qrl/cd//", "/nonexistent-qrl/cd/", 1},  // one separator only
      {"/nonexistent-qrl/hd/", "/nonexistent-qrl/hd", 0},
      {"/", "/", 0},
      {"D:\\", "D:", 0},
      {"/nonexistent-qrl/\x83\x5C", "/nonexistent-qrl/\x83\x5C", 0},  // 0x5C ends a character
  };
  for (const auto& c : cases) {
    Put("CDDir", c.stored);
    ReadCdFolderSetting(e, mounts);
    EXPECT_EQ(s.CdFolder, c.folder) << c.stored;
    EXPECT_EQ(s.CdFolderIsDisc, c.disc) << c.stored;
  }
}

// Among the mount points that contain the folder the longest one counts, and its file system
// decides: iso9660 and udf are discs. /media/cd/inner is therefore not on a disc, and /media/cdrom
// only shares its first letters with /media/cd. When two lines name the same point, as with
// /media/usb, the later one holds. \040 is the mount table's way of writing a space, and a line
// without the expected fields is passed over.
TEST(DiscMounts, TheDeepestMountDecides) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sr0 /media/cd iso9660 ro 0 0\n"
      "tmpfs /media/cd/inner tmpfs rw 0 0\n"
      "/dev/sr1 /media/my\\040disc udf ro 0 0\n"
      "/dev/sdb1 /media/usb vfat rw 0 0\n"
      "/dev/sr2 /media/usb iso9660 ro 0 0\n"
      "garbage\n";
  const struct {
    const char* folder;
    bool disc;
  } cases[] = {
      {"/media/cd", true},
      {"/media/cd/sub", true},
      {"/media/cdrom", false},
      {"/media/cd/inner", false},
      {"/media/my disc/x", true},
      {"/home", false},
      {"NULL", false},
      {"", false},
      {"/media/usb", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderIsOnDisc(c.folder, mounts), c.disc) << c.folder;
}

}  // namespace
}  // namespace qrl
