/*
 * Tests what the installer and uninstaller do with paths and commands they read from elsewhere:
 * the manual's file list, the mount table, and folders recorded in the store. The file tests work
 * on real temporary folders. Those that would start a program mostly hand in a recording shell, so
 * they can check the program, arguments and work folder without running it. The common rule is
 * that an entry which fails its checks is passed over, with nothing deleted or started.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <tuple>

#include "install/common/ManualFileList.h"
#include "install/common/Removal.h"
#include "install/common/Shortcuts.h"
#include "platform/InstanceGuard.h"
#include "platform/Mounts.h"
#include "platform/Shell.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Fakes.h"

namespace qrl::test {
namespace {

// Backslashes count as separators before the check, so "..\..\x.txt" is dropped just like its
// slash form. "sub//./c.txt" is reduced to "sub/c.txt", the entry with a control character goes,
// and the CP932 name comes out as UTF-8.
TEST(ManualFileList, EntriesThatLeaveTheManualFolderAreDropped) {
  const auto entries = ParseManualFileList(
      "a.html\r\nimg\\b.png\n../up.txt\n/etc/passwd\nimg/../../up2.txt\n..\\..\\x.txt\n"
      "C:\\win.txt\n\nsub//./"
      "c.txt\nbad\x01name.txt\n\x83\x7d\x83\x6a\x83\x85\x83\x41\x83\x8b.txt\n");
  const std::vector<std::string> expected{"a.html", "img/b.png", "sub/c.txt", "マニュアル.txt"};
  EXPECT_EQ(entries, expected);
}

TEST(ManualFileList, AMaliciousListDeletesNothingOutsideTheManualFolder) {
  TempDir dir;
  const std::string game = dir.file("game");
  const std::string outside = dir.file("outside");
  WriteFile(outside + "/victim.txt", "keep");
  WriteFile(outside + "/deep/victim.txt", "keep");
  WriteFile(game + "/readme.txt", "keep");
  WriteFile(game + "/manual/index.html", "manual");
  WriteFile(game + "/manual/IMG/Pic.png", "manual");  // listed in another case
  // Two kinds of link lead out of the manual folder, one to a folder and one to a file. The list
  // below names both, and also files reached through the folder link.
  std::filesystem::create_symlink(outside, game + "/manual/link");
  std::filesystem::create_symlink(outside + "/victim.txt", game + "/manual/victim-link.txt");
  WriteFile(dir.file("disc/manual/filelist.txt"),
            "img\nindex.html\nimg/pic.png\n../readme.txt\n../../outside/victim.txt\n" + outside +
                "/victim.txt\nlink/victim.txt\nlink/deep\nlink\nvictim-link.txt\n");

  ApplyManualFileList(dir.file("disc"), game);

  EXPECT_EQ(ReadText(outside + "/victim.txt"), "keep");
  EXPECT_EQ(ReadText(outside + "/deep/victim.txt"), "keep");
  EXPECT_EQ(ReadText(game + "/readme.txt"), "keep");
  EXPECT_FALSE(Exists(game + "/manual/index.html"));
  // The list has "img" before the picture inside it and in another case than on disk, yet the
  // folder must be gone at the end.
  EXPECT_FALSE(Exists(game + "/manual/IMG"));
  EXPECT_FALSE(Exists(game + "/manual/victim-link.txt"));  // the link itself goes, not its target
  EXPECT_TRUE(Exists(game + "/manual/link"));              // a link is no folder to remove
}

TEST(ManualFileList, AMissingListDoesNothing) {
  TempDir dir;
  WriteFile(dir.file("game/manual/index.html"), "m");
  ApplyManualFileList(dir.file("disc"), dir.file("game"));
  EXPECT_TRUE(Exists(dir.file("game/manual/index.html")));
}

TEST(Shortcuts, ExecArgumentsStayLiteral) {
  // Two layers of escaping apply, one for the quoted Exec argument and one for the desktop entry
  // string. A quote first becomes \" and then \\", and a single backslash ends up as four. A
  // percent sign is doubled, since it would otherwise begin a field code.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/Halvane/Game", R"("/home/u/Halvane/Game")"},
      {"/a b/q\"t", R"("/a b/q\\"t")"},
      {"/$HOME/`id`", R"("/\\$HOME/\\`id\\`")"},
      {"/100%/x", R"("/100%%/x")"},
      {"/back\\slash", R"("/back\\\\slash")"},
  };
  for (const auto& [arg, quoted] : cases) EXPECT_EQ(DesktopExecArgument(arg), quoted) << arg;
  EXPECT_EQ(DesktopString("a\nb\\c"), "a\\nb\\\\c");
}

TEST(Mounts, DiscsInMountOrderWithInjectedFoldersFirst) {
  TempDir dir;
  // The mount table writes a space as \040, which has to be decoded. Only the iso9660 and udf
  // lines count as discs.
  WriteFile(dir.file("mounts"),
            "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/u/DISC\\040ONE iso9660 ro 0 0\n"
            "proc /proc proc rw 0 0\n/dev/sr1 /media/u/two udf ro 0 0\n");
  Mounts mounts(dir.file("mounts"));
  EXPECT_EQ(mounts.discFolders(), (std::vector<std::string>{"/media/u/DISC ONE", "/media/u/two"}));
  mounts.injectDisc("/tmp/disc");
  EXPECT_EQ(mounts.discFolders().front(), "/tmp/disc");
  // Still the four lines of the table: the injected folder is listed as a disc but not as a mount.
  EXPECT_EQ(mounts.all().size(), 4u);
  EXPECT_TRUE(Mounts(dir.file("none")).discFolders().empty());
}

TEST(FullUninstall, StartsTheInstallerOfTheFirstDiscThatHoldsTheGame) {
  InstallFixture f;
  WriteFile(f.dir.file("empty/other.txt"), "a disc of something else");
  Mounts mounts(f.dir.file("no-table"));
  // The order matters: a folder that does not exist and one without the game must both be passed
  // over before the third is accepted.
  mounts.injectDisc(f.dir.file("missing"));
  mounts.injectDisc(f.dir.file("empty"));
  mounts.injectDisc(f.disc);
  // Written in capitals, as some discs show it. The program that is started must keep the name
  // found on the disc.
  WriteFile(f.disc + "/SETUP", "installer");
  RecordingShell shell;
  ASSERT_TRUE(StartFullUninstall(mounts, f.store, shell, f.product));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].program, f.disc + "/SETUP");
  EXPECT_TRUE(shell.started[0].args.empty());
  EXPECT_EQ(shell.started[0].workFolder, f.disc);
  EXPECT_EQ(f.storeValue("CDDir"), f.disc + "/");
}

TEST(FullUninstall, WithoutADiscItExplains) {
  InstallFixture f;
  Mounts mounts(f.dir.file("no-table"));
  RecordingShell shell;
  EXPECT_FALSE(StartFullUninstall(mounts, f.store, shell, f.product));
  EXPECT_TRUE(shell.started.empty());
  // The answers are used in order, so the first call returns true for Ok and the second false for
  // Cancel.
  f.dialogs.answers = {DialogResult::Ok, DialogResult::Cancel};
  EXPECT_TRUE(ExplainNoDisc(f.dialogs, f.product));
  EXPECT_FALSE(ExplainNoDisc(f.dialogs, f.product));
  EXPECT_EQ(f.dialogs.shown[0].buttons, DialogButtons::OkCancel);
}

// A disc that is a folder (a copy, or one the desktop mounted elsewhere): the folder the game
// was installed from qualifies when it holds the game's data and the installer.
TEST(FullUninstall, AcceptsTheFolderTheGameWasInstalledFrom) {
  InstallFixture f;
  Mounts mounts(f.dir.file("no-table"));
  RecordingShell shell;
  // Needed for its side effect alone: without the recorded folder there would be nothing to accept
  // below, as no disc is injected.
  std::ignore = f.NewState();  // the installer's start records its folder
  EXPECT_FALSE(StartFullUninstall(mounts, f.store, shell, f.product));  // no installer there
  WriteFile(f.disc + "/setup", "installer");
  ASSERT_TRUE(StartFullUninstall(mounts, f.store, shell, f.product));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].program, f.disc + "/setup");
  EXPECT_EQ(shell.started[0].workFolder, f.disc);
  EXPECT_EQ(f.storeValue("CDDir"), f.disc + "/");
  // A relative or missing folder never qualifies.
  for (const std::string& bad : {std::string("disc"), f.dir.file("gone")}) {
    // Replaces the good folder recorded before, so that the refusal comes from the value under
    // test.
    f.store.writeString(kProductRegistryKey, f.product.ProductId, "CDDir", bad);
    EXPECT_FALSE(StartFullUninstall(mounts, f.store, shell, f.product)) << bad;
  }
}

TEST(HandOff, StartsOnlyALauncherInTheRecordedFolder) {
  InstallFixture f;
  RecordingShell shell;
  // Reads the store on each call, so it can be used after every hand-off to see what was recorded
  // last.
  const auto test = [&] {
    return f.store.readString(kLauncherRegistryKey, kLauncherSection, "TEST", "");
  };

  // The last argument is the path of the running program. Even a failed hand-off records the
  // command, with the bare name "setup" in place of a full path.
  EXPECT_FALSE(HandOffToLauncher(f.store, shell, "/proc/self/exe"));  // no "CDPath"
  EXPECT_EQ(test(), "setup -DelReq");

  WriteFile(f.dir.file("launcher/setup"), "launcher");
  f.store.writeString(kLauncherRegistryKey, kLauncherSection, "CDPath", f.dir.file("launcher/"));
  EXPECT_TRUE(HandOffToLauncher(f.store, shell, "/proc/self/exe"));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].program, f.dir.file("launcher/setup"));
  EXPECT_EQ(shell.started[0].args, std::vector<std::string>{"-DelReq"});
  EXPECT_EQ(test(), f.dir.file("launcher/setup") + " -DelReq");

  // Never ourselves, never a relative folder.
  EXPECT_FALSE(HandOffToLauncher(f.store, shell, f.dir.file("launcher/setup")));
  f.store.writeString(kLauncherRegistryKey, kLauncherSection, "CDPath", "launcher; rm -rf ~");
  EXPECT_FALSE(HandOffToLauncher(f.store, shell, "/proc/self/exe"));
  // Still the one start from the successful hand-off, so neither refusal reached the shell.
  EXPECT_EQ(shell.started.size(), 1u);
}

TEST(InstanceGuard, OnlyOneHolderAtATime) {
  TempDir dir;
  // Held by pointer so that the test can end its life with reset() while the folder is still
  // there.
  auto first = std::make_unique<InstanceGuard>("QRL_SETUP", dir.path());
  EXPECT_TRUE(first->acquired());
  // The second guard is refused even within the same process, and being a temporary it is gone
  // before the first is released.
  EXPECT_FALSE(InstanceGuard("QRL_SETUP", dir.path()).acquired());
  first.reset();
  EXPECT_TRUE(InstanceGuard("QRL_SETUP", dir.path()).acquired());
}

TEST(Shell, OnlyWebAddressesAndAbsoluteProgramsAreAccepted) {
  EXPECT_TRUE(IsWebUrl("https://example.org/a"));
  EXPECT_TRUE(IsWebUrl("HTTP://example.org"));
  // Besides other schemes this covers an address without a host, one with a space, and one that a
  // program could take for an option.
  for (const char* bad :
       {"file:///etc/passwd", "javascript:x", "http://", "https://a b", "-x", ""}) {
    EXPECT_FALSE(IsWebUrl(bad)) << bad;
  }
  PosixShell shell;
  // The real shell has to apply the same check itself, so a caller that forgets it still cannot
  // open a local file.
  EXPECT_FALSE(shell.openUrl("file:///etc/passwd"));
  EXPECT_FALSE(shell.start("true", {}, {}));  // no PATH search
  EXPECT_TRUE(shell.start("/bin/true", {"a b", "$x"}, "/"));
}

}  // namespace
}  // namespace qrl::test
