#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <tuple>

#include "install/common/Removal.h"
#include "install/common/Shortcuts.h"
#include "install/common/Space.h"
#include "install/common/Texts.h"
#include "platform/TextCodec.h"
#include "tests/install/InstallFixture.h"

namespace qrl::test {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

struct InstallTest : InstallFixture, testing::Test {
  InstallUi ui;
  SetupState state = NewState();

  InstallOutcome Install(FileCopier* copier = nullptr) {
    SetupEnv env{store, dialogs, apps};
    return InstallGame(state, env, ui, target, false, product, copier);
  }
};

TEST_F(InstallTest, InstallsFilesValuesAndMenuEntries) {
  EXPECT_EQ(storeValue("CDDir"), disc);
  ASSERT_EQ(Install(), InstallOutcome::Completed);

  const std::string f = target + "/";
  for (const char* name : {"zv_bgm.qrl", "zv_gra.qrl", "zv_ogg1.qrl", "zv_data.qrl", "readme.txt",
                           "ed.mpg", "icon.png"}) {
    EXPECT_TRUE(Exists(f + name)) << name;
    EXPECT_EQ(ModeOf(f + name), 0644u) << name;
  }
  EXPECT_EQ(ReadText(f + "zv_bgm.qrl"), std::string(3000, 'b'));
  EXPECT_EQ(ModeOf(f + "qrl"), 0755u);
  EXPECT_EQ(ModeOf(f + "viewer"), 0755u);
  EXPECT_EQ(ReadText(f + "unplace"), "uninstaller");
  EXPECT_EQ(ModeOf(f + "unplace"), 0755u);
  EXPECT_FALSE(Exists(f + "unplace.dat"));
  EXPECT_TRUE(std::filesystem::is_directory(f + "save"));
  EXPECT_FALSE(Exists(f + "panic.bmp"));  // optional and absent

  EXPECT_EQ(storeValue("GameDir"), f);
  EXPECT_EQ(storeValue("INSTALL_SAVE"), f + "save/");
  EXPECT_EQ(state.InstallDir, f);
  EXPECT_TRUE(state.IsInstalled);

  const std::string main =
      ReadText(menuFolder() + "/" + std::string(product.ProductTitle) + ".desktop");
  EXPECT_NE(main.find("Exec=\"" + f + "qrl\"\n"), std::string::npos) << main;
  EXPECT_NE(main.find("Path=" + f + "\n"), std::string::npos);
  EXPECT_NE(main.find("Name=" + std::string(product.ProductTitle) + "\n"), std::string::npos);
  EXPECT_NE(main.find("Icon=" + f + "icon.png\n"), std::string::npos) << main;
  // The readme is CP932: it opens in the installed viewer that decodes it.
  const std::string readme = ReadText(menuFolder() + "/お読みください.desktop");
  EXPECT_NE(readme.find("Exec=\"" + f + "viewer\" \"" + f + "readme.txt\"\n"), std::string::npos)
      << readme;
  const std::string uninstall = ReadText(menuFolder() + "/アンインストール.desktop");
  EXPECT_NE(uninstall.find("Exec=\"" + f + "unplace\"\n"), std::string::npos) << uninstall;
  for (const std::string& entry : {main, readme, uninstall}) {
    EXPECT_NE(entry.find("\nCategories=Game;\n"), std::string::npos) << entry;
    // Beside other games' entries in the menu, each says which game it belongs to.
    EXPECT_NE(entry.find("\nComment=" + std::string(product.ProductTitle) + " - "),
              std::string::npos)
        << entry;
  }

  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.front().text, Utf8ToCp932(texts::Format(texts::kCreate, target)));
  EXPECT_EQ(dialogs.shown.back().text, Utf8ToCp932(texts::kInstallDone));
}

// The space needed is what the install copies: the programs and core files too, not only the
// archives of the chosen groups (sparse files take no room on the test's disk).
TEST_F(InstallTest, SpaceNeededCountsEveryCopiedFile) {
  std::filesystem::resize_file(disc + "/qrl", 45ull << 20);
  std::filesystem::resize_file(disc + "/zv_bgm.qrl", 3ull << 20);
  EXPECT_EQ(RequiredSpaceMB(disc, {true, true, true, true, true}), 45 + 3 + 1);  // + small files
  EXPECT_EQ(RequiredSpaceMB(disc, {false, true, true, true, true}), 45 + 1);
}

// The installation that cannot be stored (the settings folder full, or not writable) is
// reported, not announced as complete: the next setup would know no game to start or remove.
TEST_F(InstallTest, InstallThatCannotBeRecordedSaysSo) {
  WriteFile(dir.file("blocked"), "");  // a file where the settings folder should be
  SettingsStore unwritable{dir.file("blocked/registry.ini")};
  SetupEnv env{unwritable, dialogs, apps};
  EXPECT_EQ(InstallGame(state, env, ui, target, false, product), InstallOutcome::Unrecorded);
  EXPECT_EQ(ReadText(target + "/zv_data.qrl"), "data");
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text,
            Utf8ToCp932(std::string(texts::kInstallNotRecorded) +
                        std::string(texts::kNextSetupKnowsNone) +
                        texts::Format(texts::kCheckSettingsFolder, dir.file("blocked"))));
  EXPECT_EQ(dialogs.shown.back().icon, DialogIcon::Warning);
}

// An install that cannot be recorded over an earlier one says that the next setup starts and
// removes the earlier one, not that it knows none.
TEST_F(InstallTest, UnrecordedInstallNamesTheEarlierOneTheNextSetupKnows) {
  const std::string earlier = dir.file("older") + "/";
  std::filesystem::create_directories(earlier);
  ASSERT_TRUE(store.writeString(kProductRegistryKey, product.ProductId, "GameDir", earlier));
  ::chmod(store.path().c_str(), 0444);  // read-only even to root
  EXPECT_EQ(Install(), InstallOutcome::Unrecorded);
  EXPECT_EQ(storeValue("GameDir"), earlier);
  ASSERT_FALSE(dialogs.shown.empty());
  const std::string text = Cp932ToUtf8(dialogs.shown.back().text);
  EXPECT_NE(text.find(earlier), std::string::npos) << text;
  EXPECT_EQ(text.find("ゲーム開始とアンインストールができません"), std::string::npos) << text;
}

// A read-only menu entry stays as it was, and the install's last message names it.
TEST_F(InstallTest, ReadOnlyMenuEntryIsKeptAndNamed) {
  const std::string entry = menuFolder() + "/アンインストール.desktop";
  WriteFile(entry, "mine");
  ::chmod(entry.c_str(), 0444);
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  EXPECT_EQ(ReadText(entry), "mine");
  EXPECT_NE(ReadText(menuFolder() + "/お読みください.desktop"), "");
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text,
            Utf8ToCp932(std::string(texts::kInstallDone) + std::string(texts::kShortcutsUnwritten) +
                        "\n" + entry));
}

TEST_F(InstallTest, ExistingTargetAsksToOverwriteAndReplacesOldUninstaller) {
  WriteFile(target + "/unplace", "old");
  WriteFile(target + "/mine.txt", "kept");
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  EXPECT_EQ(dialogs.shown.front().text, Utf8ToCp932(texts::Format(texts::kOverwrite, target)));
  EXPECT_EQ(ReadText(target + "/unplace"), "uninstaller");
  EXPECT_EQ(ReadText(target + "/mine.txt"), "kept");
}

TEST_F(InstallTest, DeclinedCreationChangesNothing) {
  dialogs.answers = {DialogResult::No};
  EXPECT_EQ(Install(), InstallOutcome::Declined);
  EXPECT_FALSE(Exists(target));
}

// A failed install reports why, and the installation known before stays the known one.
TEST_F(InstallTest, FailedInstallKeepsTheKnownInstallation) {
  store.writeString(kProductRegistryKey, product.ProductId, "GameDir", "/old/place/");
  state = NewState();
  std::filesystem::remove(disc + "/README.TXT");
  EXPECT_EQ(Install(), InstallOutcome::Failed);
  EXPECT_EQ(dialogs.shown.back().text,
            Utf8ToCp932(std::string(texts::kDiscReadFailed) + "readme.txt"));
  EXPECT_EQ(state.InstallDir, "/old/place/");
  EXPECT_TRUE(state.IsInstalled);
  EXPECT_EQ(storeValue("GameDir"), "/old/place/");
  EXPECT_FALSE(Exists(menuFolder()));
}

// Aborts after the first chunk of the first archive.
class AbortingCopier : public FileCopier {
 public:
  AbortingCopier(Dialogs& d, InstallUi& ui, bool& abort)
      : FileCopier(d, ui, abort, 1024), abort_(abort) {}

 protected:
  ssize_t writeSome(int fd, const void* buf, size_t size) override {
    abort_ = true;
    return FileCopier::writeSome(fd, buf, size);
  }
  bool& abort_;
};

// An abort takes back only what this run copied: what was in the folder before stays.
TEST_F(InstallTest, AbortedCopyDeletesOnlyWhatItCopied) {
  store.writeString(kProductRegistryKey, product.ProductId, "GameDir", "/old/place/");
  state = NewState();
  WriteFile(target + "/manual/index.html", "m");
  WriteFile(target + "/save0.dat", "s");
  WriteFile(target + "/other.txt", "not ours");
  AbortingCopier copier(dialogs, ui, state.CopyAbortRequested);
  EXPECT_EQ(Install(&copier), InstallOutcome::Aborted);

  EXPECT_EQ(dialogs.shown.back().text, Utf8ToCp932(texts::kInstallAborted));
  EXPECT_FALSE(Exists(target + "/zv_bgm.qrl"));  // the half copy is gone
  EXPECT_FALSE(Exists(target + "/zv_gra.qrl"));  // never copied
  EXPECT_EQ(ReadText(target + "/save0.dat"), "s");
  EXPECT_TRUE(Exists(target + "/manual/index.html"));
  EXPECT_TRUE(Exists(target + "/save"));
  EXPECT_EQ(ReadText(target + "/other.txt"), "not ours");
  EXPECT_FALSE(state.IsInstalled);
  // The known installation is another folder, untouched: it stays known.
  EXPECT_EQ(state.InstallDir, "/old/place/");
  EXPECT_EQ(storeValue("GameDir"), "/old/place/");
  EXPECT_FALSE(Exists(menuFolder()));
}

// Aborting a re-install over the played game: the player's saves stay, the files this run
// replaced go, and nothing points at the game that is no longer whole.
TEST_F(InstallTest, AbortedReinstallKeepsTheSavesAndForgetsTheBrokenGame) {
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  const std::string f = target + "/";
  WriteFile(f + "save0.dat", "flags");
  WriteFile(f + "kaiso.dat", "playlists");
  WriteFile(f + "save/save01.dat", "slot");
  store.writeString(kProductRegistryKey, product.ProductId, "FontName", "IPAGothic");
  ASSERT_TRUE(Exists(menuFolder()));

  state = NewState();
  AbortingCopier copier(dialogs, ui, state.CopyAbortRequested);
  EXPECT_EQ(Install(&copier), InstallOutcome::Aborted);

  EXPECT_EQ(ReadText(f + "save0.dat"), "flags");
  EXPECT_EQ(ReadText(f + "kaiso.dat"), "playlists");
  EXPECT_EQ(ReadText(f + "save/save01.dat"), "slot");
  EXPECT_FALSE(Exists(f + "zv_bgm.qrl"));  // replaced by this run, then taken back
  EXPECT_TRUE(Exists(f + "qrl"));          // not reached by this run
  EXPECT_EQ(storeValue("GameDir"), "<none>");
  EXPECT_EQ(storeValue("INSTALL_SAVE"), "<none>");
  EXPECT_EQ(storeValue("FontName"), "IPAGothic");  // the player's settings stay
  EXPECT_FALSE(Exists(menuFolder()));
  EXPECT_FALSE(state.IsInstalled);
  EXPECT_EQ(state.InstallDir, "");
}

TEST_F(InstallTest, AbortAnsweredCancelKeepsTheCopies) {
  AbortingCopier copier(dialogs, ui, state.CopyAbortRequested);
  dialogs.answers = {DialogResult::Yes, DialogResult::Cancel};
  EXPECT_EQ(Install(&copier), InstallOutcome::Aborted);
  EXPECT_TRUE(Exists(target + "/zv_bgm.qrl"));
}

// --- Removal -------------------------------------------------------------------------------

struct RemovalCase {
  RemovalVariant variant;
  bool keepSaves;
};

class RemovalTest : public InstallTest, public testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, RemovesWhatTheProceduresSay) {
  const RemovalCase c = GetParam();
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  const std::string f = target + "/";
  // What the game and a manual installer add later.
  WriteFile(f + "save0.dat", "s");
  WriteFile(f + "kaiso.dat", "k");
  WriteFile(f + "save/save01.dat", "1");
  WriteFile(f + "save/save99.dat", "99");
  WriteFile(f + "manual/index.html", "m");
  WriteFile(f + "manual/img/a.png", "p");
  if (c.variant == RemovalVariant::Unplace) {
    WriteFile(f + "manual/filelist.txt", "img\nindex.html\nimg/a.png\nfilelist.txt\n");
  }
  WriteFile(home + brand + "/other game/x", "another product of the brand");
  // The game's own settings share the product's section; the launcher's key is another program's.
  store.writeString(kProductRegistryKey, product.ProductId, "FontName", "IPAGothic");
  store.writeString(kLauncherRegistryKey, kLauncherSection, "TEST", "setup -DelReq");

  RemovalRequest r;
  r.variant = c.variant;
  r.folder = f;
  r.listFolder = c.variant == RemovalVariant::Setup ? disc : f;
  r.keepSaves = c.keepSaves;
  r.applications = apps;
  // The running uninstaller is the installed one.
  if (c.variant == RemovalVariant::Unplace) r.selfProgram = f + "unplace";
  ASSERT_TRUE(ConfirmRemoval(dialogs, product));
  const RemovalResult result = RemoveInstallation(r, product, store);
  // The running uninstaller and kept saves are meant to stay: nothing else is left.
  EXPECT_TRUE(result.left.empty()) << result.left.front();

  for (const char* name : {"qrl", "readme.txt", "viewer", "icon.png", "ed.mpg", "zv_bgm.qrl",
                           "zv_gra.qrl", "zv_data.qrl", "manual"}) {
    EXPECT_FALSE(Exists(f + name)) << name;
  }
  EXPECT_EQ(Exists(f + "unplace"), c.variant == RemovalVariant::Unplace);
  EXPECT_EQ(Exists(f + "save0.dat"), c.keepSaves);
  EXPECT_EQ(Exists(f + "save/save99.dat"), c.keepSaves);
  EXPECT_EQ(Exists(target), c.keepSaves || c.variant == RemovalVariant::Unplace);
  EXPECT_TRUE(Exists(home + brand + "/other game/x"));
  EXPECT_EQ(storeValue("GameDir"), "<none>");
  EXPECT_EQ(storeValue("CDDir"), "<none>");
  EXPECT_EQ(storeValue("FontName"), "<none>");
  EXPECT_EQ(store.readString(kLauncherRegistryKey, kLauncherSection, "TEST", ""), "setup -DelReq");
  EXPECT_FALSE(Exists(menuFolder()));
  EXPECT_FALSE(Exists(apps + brand));
  EXPECT_TRUE(Exists(apps));
}

INSTANTIATE_TEST_SUITE_P(Variants, RemovalTest,
                         testing::Values(RemovalCase{RemovalVariant::Setup, false},
                                         RemovalCase{RemovalVariant::Setup, true},
                                         RemovalCase{RemovalVariant::Unplace, false},
                                         RemovalCase{RemovalVariant::Unplace, true}));

// A save folder or a slot file that is a link goes as a link: the player's files it leads to
// stay, with either variant.
TEST_F(InstallTest, RemovalNeverDeletesThroughALink) {
  const std::string elsewhere = home + "/elsewhere";
  for (const RemovalVariant variant : {RemovalVariant::Setup, RemovalVariant::Unplace}) {
    for (const bool linkedFolder : {true, false}) {
      SCOPED_TRACE(std::string(variant == RemovalVariant::Setup ? "setup" : "unplace") +
                   (linkedFolder ? ", linked save folder" : ", linked slot file"));
      ASSERT_EQ(Install(), InstallOutcome::Completed);
      const std::string save = target + "/save";
      for (const char* name : {"save01.dat", "save02.dat", "save99.dat"})
        WriteFile(elsewhere + "/" + name, name);
      if (linkedFolder) {
        std::filesystem::remove_all(save);
        std::filesystem::create_directory_symlink(elsewhere, save);
      } else {
        std::filesystem::create_symlink(elsewhere + "/save02.dat", save + "/save02.dat");
      }
      RemovalRequest r{variant, target + "/", disc, false, apps, {}};
      EXPECT_TRUE(RemoveInstallation(r, product, store).left.empty());
      for (const char* name : {"save01.dat", "save02.dat", "save99.dat"})
        EXPECT_EQ(ReadText(elsewhere + "/" + name), name);
      EXPECT_FALSE(Exists(save));
      std::filesystem::remove_all(elsewhere);
    }
  }
}

TEST_F(InstallTest, EmptyBrandFolderGoesWithTheLastInstallation) {
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  RemovalRequest r{RemovalVariant::Setup, target + "/", disc, false, apps, {}};
  EXPECT_TRUE(RemoveInstallation(r, product, store).left.empty());
  EXPECT_FALSE(Exists(target));
  EXPECT_FALSE(Exists(home + brand));
  EXPECT_TRUE(Exists(home));
}

// The folder above the game's goes with an uninstall only when setup made it: a folder the
// player chose stays even when empty (the home folder too), and so does a brand folder that was
// there before; a second install into the folder setup made still knows it made it.
TEST_F(InstallTest, UninstallRemovesOnlyTheFolderSetupMade) {
  apps = dir.file("menus");  // the home folder holds only what the install puts there
  struct Case {
    const char* name;
    std::string parent;
    bool there;  // before the first install
    int installs;
  };
  const Case cases[] = {
      {"home folder chosen", home, true, 1},
      {"empty folder chosen", home + "/Games", true, 1},
      {"brand folder there before", home + brand, true, 1},
      {"default target", home + brand, false, 1},
      {"default target installed twice", home + brand, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.there) std::filesystem::create_directories(c.parent);
    const std::string game = c.parent + "/" + std::string(product.ProductTitle);
    for (int i = 0; i < c.installs; ++i) {
      state = NewState();
      SetupEnv env{store, dialogs, apps};
      ASSERT_EQ(InstallGame(state, env, ui, game, c.there, product), InstallOutcome::Completed);
    }
    RemovalRequest r{RemovalVariant::Setup, state.InstallDir, disc, false, apps, {}};
    EXPECT_TRUE(RemoveInstallation(r, product, store).left.empty());
    EXPECT_FALSE(Exists(game));
    EXPECT_EQ(Exists(c.parent), c.there);
    if (c.parent != home) std::filesystem::remove_all(c.parent);
  }
}

// An uninstall whose settings cannot be written (a read-only file) takes the files and says
// that the next setup will still offer the removed installation: never that it completed.
TEST_F(InstallTest, UninstallThatCannotUpdateTheSettingsSaysSo) {
  for (const RemovalVariant variant : {RemovalVariant::Setup, RemovalVariant::Unplace}) {
    const bool unplace = variant == RemovalVariant::Unplace;
    SCOPED_TRACE(unplace ? "unplace" : "setup");
    ASSERT_EQ(Install(), InstallOutcome::Completed);
    ::chmod(store.path().c_str(), 0444);  // read-only even to root
    RemovalRequest r{variant, target + "/", unplace ? target : disc,
                     false,   apps,         unplace ? target + "/unplace" : std::string()};
    const RemovalResult result = RemoveInstallation(r, product, store);
    EXPECT_TRUE(result.left.empty());
    EXPECT_FALSE(Exists(target + "/qrl"));
    EXPECT_EQ(storeValue("GameDir"), target + "/");

    ReportRemoval(dialogs, result);
    EXPECT_EQ(Cp932ToUtf8(dialogs.shown.back().text),
              std::string(texts::kRemoveNotRecorded) +
                  texts::Format(texts::kNextSetupStillOffers, target + "/") +
                  texts::Format(texts::kCheckSettingsFolder, store.folder()));
    EXPECT_EQ(dialogs.shown.back().icon, DialogIcon::Warning);
    ::chmod(store.path().c_str(), 0644);
  }
}

// "GameDir" or the uninstaller's folder may name any folder: only one named after the product
// is touched, and its parent is the only folder above it that may go.
TEST_F(InstallTest, FolderNotNamedAfterTheProductIsLeftAlone) {
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  WriteFile(home + "/readme.txt", "the player's own");
  WriteFile(home + "/save0.dat", "the player's own");
  WriteFile(home + "/manual/index.html", "the player's own");
  for (const std::string& folder : {home + "/", home, std::string("/"),
                                    std::string("relative/") + std::string(product.ProductTitle)}) {
    RemovalRequest r{RemovalVariant::Unplace, folder, home, false, apps, {}};
    std::ignore = RemoveInstallation(r, product, store);
  }
  EXPECT_TRUE(Exists(home + "/readme.txt"));
  EXPECT_TRUE(Exists(home + "/save0.dat"));
  EXPECT_TRUE(Exists(home + "/manual/index.html"));
  EXPECT_TRUE(Exists(target + "/qrl"));
  EXPECT_FALSE(IsInstallationFolder(home, product));
  EXPECT_TRUE(IsInstallationFolder(target + "/", product));
}

// The product's folder is a link to a folder of another name: the install records the folder
// it really wrote, and either uninstaller removes the files there, never the player's link or
// the folder that holds the real one.
TEST_F(InstallTest, InstallThroughALinkedFolderIsRemovedWhereItWasWritten) {
  const std::string real = home + "/games/demo copy";
  std::filesystem::create_directories(real);
  std::filesystem::create_directories(home + brand);
  std::filesystem::create_directory_symlink(real, target);
  for (const RemovalVariant variant : {RemovalVariant::Setup, RemovalVariant::Unplace}) {
    SCOPED_TRACE(variant == RemovalVariant::Setup ? "setup" : "unplace");
    std::filesystem::create_directories(real);
    ASSERT_EQ(Install(), InstallOutcome::Completed);
    EXPECT_EQ(storeValue("GameDir"), real + "/");
    EXPECT_NE(ReadText(menuFolder() + "/" + UninstallShortcutFile()).find(real + "/unplace"),
              std::string::npos);

    // The installed uninstaller runs from the real folder; setup removes what "GameDir" names.
    const bool unplace = variant == RemovalVariant::Unplace;
    RemovalRequest r{variant,
                     state.InstallDir,
                     unplace ? real : disc,
                     false,
                     apps,
                     unplace ? real + "/unplace" : std::string()};
    const RemovalResult result = RemoveInstallation(r, product, store);
    EXPECT_TRUE(result.left.empty()) << result.left.front();
    for (const char* name : {"qrl", "zv_bgm.qrl", "zv_data.qrl", "readme.txt", "save"})
      EXPECT_FALSE(Exists(real + "/" + name)) << name;
    EXPECT_EQ(Exists(real), unplace);  // the running uninstaller keeps its folder
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_TRUE(Exists(home + "/games"));
    EXPECT_EQ(storeValue("GameDir"), "<none>");
    EXPECT_FALSE(Exists(menuFolder()));
  }
}

// A copy of the installed folder elsewhere is no installation: its uninstaller removes nothing
// there, leaves the real installation's settings and menu entries, and says what is left.
TEST_F(InstallTest, ACopyElsewhereIsLeftAndSaidSo) {
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  const std::string copy = home + "/backup";
  std::filesystem::copy(target, copy, std::filesystem::copy_options::recursive);
  WriteFile(copy + "/save0.dat", "s");
  RemovalRequest r{RemovalVariant::Unplace, copy + "/", copy, false, apps, copy + "/unplace"};
  const RemovalResult result = RemoveInstallation(r, product, store);
  EXPECT_EQ(result.folder, copy);
  for (const char* name : {"qrl", "zv_data.qrl", "save0.dat"}) {
    EXPECT_TRUE(Exists(copy + "/" + name));
    EXPECT_NE(std::find(result.left.begin(), result.left.end(), name), result.left.end()) << name;
  }
  EXPECT_EQ(std::find(result.left.begin(), result.left.end(), "unplace"), result.left.end());
  EXPECT_EQ(storeValue("GameDir"), target + "/");
  EXPECT_TRUE(Exists(menuFolder() + "/" + MainShortcutFile(product)));

  ReportRemoval(dialogs, result);
  const std::string text = Cp932ToUtf8(dialogs.shown.back().text);
  EXPECT_EQ(text.rfind(texts::kRemoveLeft, 0), 0u) << text;
  EXPECT_NE(text.find(copy + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  zv_data.qrl\n"), std::string::npos) << text;
  ReportRemoval(dialogs, {copy, {}, {}, {}});
  EXPECT_EQ(dialogs.shown.back().text, Utf8ToCp932(texts::kRemoveDone));
}

// Installed twice, then the first copy removed: the settings section and the menu entries are
// the second copy's and stay; its own uninstaller takes them later.
TEST_F(InstallTest, RemovingAnOldCopyKeepsTheCurrentOnesEntries) {
  ASSERT_EQ(Install(), InstallOutcome::Completed);
  const std::string second = home + "/other/" + std::string(product.ProductTitle);
  SetupEnv env{store, dialogs, apps};
  ASSERT_EQ(InstallGame(state, env, ui, second, true, product), InstallOutcome::Completed);

  for (const RemovalVariant variant : {RemovalVariant::Unplace, RemovalVariant::Setup}) {
    RemovalRequest r{variant, target + "/", target, false, apps, target + "/unplace"};
    EXPECT_TRUE(RemoveInstallation(r, product, store).left.empty());
  }
  EXPECT_FALSE(Exists(target + "/qrl"));
  EXPECT_EQ(storeValue("GameDir"), second + "/");
  EXPECT_NE(ReadText(menuFolder() + "/" + MainShortcutFile(product)).find(second + "/qrl"),
            std::string::npos);

  RemovalRequest r{RemovalVariant::Unplace, second + "/", second, false, apps, second + "/unplace"};
  EXPECT_TRUE(RemoveInstallation(r, product, store).left.empty());
  EXPECT_EQ(storeValue("GameDir"), "<none>");
  EXPECT_FALSE(Exists(menuFolder()));
}

// The installer describes the demo game: the engine reads "CDDir" in the section the game
// definition names, and an uninstall takes the game's own settings with it.
TEST(ProductSettingTest, NamesTheDemoGame) {
  std::ifstream config(QRL_SOURCE_DIR "/demo/_config");
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(config, line);) {
    if (const size_t colon = line.find(':'); colon != std::string::npos && line[0] != ';')
      values.emplace(line.substr(0, colon), line.substr(colon + 1));
  }
  EXPECT_EQ(values["TITLE"], kProductSetting.ProductTitle);
  EXPECT_EQ(values["GAME_ID"], kProductSetting.ProductId);
  EXPECT_EQ(values["MAKER_REG"], kProductRegistryKey);
  EXPECT_EQ(values["MAKER_REG"], "Software\\" + std::string(kBrand));
}

}  // namespace
}  // namespace qrl::test
