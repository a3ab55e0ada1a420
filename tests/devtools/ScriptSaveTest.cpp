// The save dialog's logic on a temporary script folder: the history line, the history block,
// the order of the backups and the log, and the paths it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "devtools/DevTools.h"
#include "devtools/ScriptSave.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/Unprivileged.h"

namespace qrl::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
const std::string kStart(historytexts::kBlockStart), kEnd(historytexts::kBlockEnd);

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Read(const std::string& path) {
  const auto bytes = files::ReadAll(path, files::kAnySize);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

struct ScriptSaveTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  std::string folder = t.dir.file("src");
  ScriptSave save{e};

  ScriptSaveTest() {
    t.clock.timeOfDay = {2026, 3, 4, 5, 6, 7, 3};
    save.UserName = "dev";
    fs::create_directories(folder);
  }
  // Makes `name` the running script's source with `text` and opens the editor on it.
  void Open(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(files::WriteAtomic(path, Bytes(text.begin(), text.end())));
    e.dev.sources.ScriptFolder = folder;
    e.dev.sources.Clear();
    e.dev.sources.ScanScriptFolder(folder);
    e.archives.LoadedScriptName = fs::path(name).stem().string();
    e.dev.editor.Open(0);
  }
  // Saves "new" from a fresh dialog and is killed right after step `at`.
  void SaveKilledAfter(ScriptSave::SaveStep at) {
    struct Killed {};
    save.Show({});
    save.Memo1.clear();
    save.AfterStep = [&](ScriptSave::SaveStep step) {
      if (step == at) throw Killed{};
    };
    EXPECT_THROW((void)save.Save({"new"}), Killed);
    save.AfterStep = nullptr;
  }
};

TEST_F(ScriptSaveTest, HistoryLineCarriesTimeUserLineCategoriesAndNote) {
  e.dev.editor.EditedLine = 42;
  e.dev.editor.EditCategories = kEditPicture | kEditText | kEditOther;
  save.Show({});
  // ";2026/03/04 05:06:07 dev [行:42][絵][文章][その他]"
  const std::string head = ";2026/03/04 05:06:07 dev [\x8Ds:42]";
  EXPECT_EQ(save.Memo1, Lines{head + "[\x8A"
                                     "G][\x95\xB6\x8F\xCD][\x82\xBB\x82\xCC\x91\xBC]"});
  save.SetCategories(kEditCommand);
  save.SetNote("fixed typo");
  EXPECT_EQ(save.Memo1[0], head + "[\x83R\x83}\x83\x93\x83h] fixed typo");
  save.SetNote(historytexts::kNoNote);  // the untouched note is left out
  EXPECT_EQ(save.Memo1[0], head + "[\x83R\x83}\x83\x93\x83h]");
}

TEST_F(ScriptSaveTest, TheBlockMovesToTheEndAndABrokenOneTakesNoScriptWithIt) {
  const Lines history{";new"};
  struct Case {
    const char* what;
    Lines source, saved;
  };
  const Case cases[] = {
      {"no block", {"a", "b"}, {"a", "b", kStart, ";new", kEnd}},
      {"block in the middle", {"a", kStart, ";old", kEnd, "b"}, {"a", "b", kStart, ";new", kEnd}},
      {"start without end", {"a", kStart, "b", "c"}, {"a", kStart, "b", "c", kStart, ";new", kEnd}},
      {"a stray start before the block",
       {kStart, "a", "b", kStart, ";old", kEnd},
       {kStart, "a", "b", kStart, ";new", kEnd}},
      {"an end before any start", {kEnd, "a"}, {kEnd, "a", kStart, ";new", kEnd}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScriptSave::SpliceHistory(c.source, history), c.saved) << c.what;
}

TEST_F(ScriptSaveTest, TheDialogShowsTheNewLineAndAtMostNineOldOnes) {
  Lines source{"text", kStart};
  for (int i = 0; i < 12; ++i) source.push_back(";old" + std::to_string(i));
  source.push_back(kEnd);
  save.Show(source);
  ASSERT_EQ(save.Memo1.size(), 10u);
  EXPECT_EQ(save.Memo1[1], ";old0");
  EXPECT_EQ(save.Memo1[9], ";old8");
}

TEST_F(ScriptSaveTest, SixSavesKeepFiveBackupsAndTheLogNewestFirst) {
  Open("sub/main.s", "v0\r\n");  // a lower-case extension is backed up as well
  const std::string path = folder + "/sub/main.s";
  for (int n = 1; n <= 6; ++n) {
    save.Show({});
    save.Memo1 = {";save" + std::to_string(n)};
    ASSERT_EQ(save.Save({"v" + std::to_string(n)}), ScriptSave::Result::Saved);
  }
  EXPECT_EQ(Read(path), "v6\r\n" + kStart + "\r\n;save6\r\n" + kEnd + "\r\n");
  for (int g = 1; g <= 5; ++g)  // BK1 holds the text before the sixth save, BK5 the first save's
    EXPECT_EQ(Read(folder + "/sub/main.BK" + std::to_string(g)).substr(0, 2),
              "v" + std::to_string(6 - g));
  EXPECT_FALSE(fs::exists(folder + "/sub/main.BK6"));
  EXPECT_FALSE(fs::exists(path + ".new"));

  const auto log = ReadTextLines(folder + "/_EDITLOG.TXT");
  ASSERT_TRUE(log);
  ASSERT_EQ(log->size(), 6u);
  EXPECT_EQ((*log)[0], "main        : ;2026/03/04 05:06:07 dev [\x8Ds:0]");
}

TEST_F(ScriptSaveTest, ASavedSourceKeepsItsMode) {
  Open("main.S", "v0\r\n");
  const std::string path = folder + "/main.S";
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
    fs::permissions(path, mode);
    save.Show({});
    ASSERT_EQ(save.Save({"v1"}), ScriptSave::Result::Saved);
    EXPECT_EQ(static_cast<int>(fs::status(path).permissions()), static_cast<int>(mode));
    EXPECT_EQ(Read(path).substr(0, 2), "v1");
  }
}

TEST_F(ScriptSaveTest, AReadOnlyBackupIsNeverRemovedOrWrittenOver) {
  Open("main.S", "v0\r\n");
  const auto generation = [&](int n) { return folder + "/main.BK" + std::to_string(n); };
  for (int n = 1; n <= 5; ++n) {
    const std::string text = "bk" + std::to_string(n);
    ASSERT_TRUE(files::WriteAtomic(generation(n), Bytes(text.begin(), text.end())));
  }
  fs::permissions(generation(5), fs::perms(0444));  // the author keeps this one
  fs::permissions(folder + "/main.S", fs::perms(0600));
  for (const char* text : {"v1", "v2"}) {
    save.Show({});
    ASSERT_EQ(save.Save({text}), ScriptSave::Result::Saved) << text;
  }
  EXPECT_EQ(Read(generation(5)), "bk5");
  EXPECT_EQ(Read(generation(1)).substr(0, 2), "v1");  // the text before the last save
  // A copy of a private source is as private.
  EXPECT_EQ(static_cast<int>(fs::status(generation(1)).permissions()), 0600);
  EXPECT_EQ(Read(folder + "/main.S").substr(0, 2), "v2");
}

TEST_F(ScriptSaveTest, AFailedWriteMovesNoFile) {
  Open("MAIN.S", "old\r\n");
  ASSERT_TRUE(files::WriteAtomic(folder + "/MAIN.BK1", Bytes{'b', '1'}));
  // The new text cannot be written: its temporary name is taken.
  fs::create_directory(files::TempNameFor(folder + "/MAIN.S.new", getpid()));
  save.Show({});
  EXPECT_EQ(save.Save({"new"}), ScriptSave::Result::WriteFailed);
  EXPECT_EQ(save.WriteProblem, std::strerror(EEXIST));
  EXPECT_EQ(Read(folder + "/MAIN.S"), "old\r\n");
  EXPECT_EQ(Read(folder + "/MAIN.BK1"), "b1");
  EXPECT_FALSE(fs::exists(folder + "/_EDITLOG.TXT"));
}

// A kill after any step of a save leaves a whole source; the next session finds what the
// unfinished save left and writes nothing over it.
// "読み直す" on a source that can no longer be read (here put back as a link) leaves the
// editor's text as it was, so the author's edits have something to go on from.
TEST_F(ScriptSaveTest, AReloadThatCannotReadTheSourceKeepsTheEditorsText) {
  Open("MAIN.S", "one\ntwo\n");
  const std::string path = folder + "/MAIN.S";
  const Lines before = e.dev.editor.ScriptSourceLines;
  const Bytes bytesBefore = e.dev.editor.SourceBytes;
  ASSERT_TRUE(files::WriteAtomic(folder + "/other.txt", Bytes{'x'}));
  fs::remove(path);
  fs::create_symlink("other.txt", path);
  EXPECT_FALSE(e.dev.editor.ReloadSource());
  EXPECT_EQ(e.dev.editor.ScriptSourceLines, before);
  EXPECT_EQ(e.dev.editor.SourceBytes, bytesBefore);
  EXPECT_TRUE(e.dev.editor.HasSource());
}

TEST_F(ScriptSaveTest, AKillBetweenAnyTwoStepsLeavesAWholeSource) {
  using Step = ScriptSave::SaveStep;
  struct Case {
    Step at;
    const char* source;
    const char* bk1;  // BK1..BK3 after the kill (the older ones follow the same shift)
    const char* bk2;
    bool leftover;
  };
  const Case cases[] = {
      {Step::Staged, "old", "b1", "b2", true},
      {Step::BackupsShifted, "old", "<missing>", "b1", true},
      {Step::BackupLinked, "old", "old", "b1", true},
      {Step::Replaced, "new", "old", "b1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.at));
    fs::remove_all(folder);
    Open("MAIN.S", "old");
    for (int g = 1; g <= 5; ++g)
      ASSERT_TRUE(files::WriteAtomic(folder + "/MAIN.BK" + std::to_string(g),
                                     Bytes{'b', static_cast<uint8_t>('0' + g)}));
    SaveKilledAfter(c.at);
    EXPECT_EQ(Read(folder + "/MAIN.S").substr(0, 3), c.source);
    EXPECT_EQ(Read(folder + "/MAIN.BK1"), c.bk1);
    EXPECT_EQ(Read(folder + "/MAIN.BK2"), c.bk2);
    EXPECT_EQ(Read(folder + "/MAIN.BK5"), c.at == Step::Staged ? "b5" : "b4");

    e.dev.editor.Open(0);  // the next session
    EXPECT_EQ(e.dev.editor.StagedLeftover, c.leftover);
    EXPECT_EQ(e.dev.editor.ScriptSourceLines[0].substr(0, 3), c.source);
    if (!c.leftover) continue;
    const std::string staged = Read(folder + "/MAIN.S.new");
    EXPECT_EQ(save.Save({"newer"}), ScriptSave::Result::StagedLeftover);
    EXPECT_EQ(Read(folder + "/MAIN.S.new"), staged);
    EXPECT_EQ(Read(folder + "/MAIN.S").substr(0, 3), c.source);
  }
}

// Another program saved the source after the editor read it (here within the same second, so
// its time says nothing): the save writes nothing until the author reloads or overwrites, and
// an overwrite keeps the other program's text as the newest backup.
TEST_F(ScriptSaveTest, ASourceChangedOnDiskIsNeverWrittenOverSilently) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line" + std::to_string(i) + "\r\n";
  Open("MAIN.S", text);
  const std::string path = folder + "/MAIN.S";
  const fs::file_time_type opened = fs::last_write_time(path);
  std::string theirs = text;
  theirs.insert(theirs.find("line10") + 6, "A");
  ASSERT_TRUE(files::WriteAtomic(path, Bytes(theirs.begin(), theirs.end())));
  fs::last_write_time(path, opened);
  Lines mine = e.dev.editor.ScriptSourceLines;
  mine[11] += "B";

  save.Show(mine);
  save.Memo1 = {";mine"};
  EXPECT_EQ(save.Save(mine), ScriptSave::Result::ChangedOnDisk);
  EXPECT_EQ(Read(path), theirs);
  EXPECT_FALSE(fs::exists(folder + "/MAIN.BK1"));
  EXPECT_FALSE(fs::exists(path + ".new"));
  EXPECT_FALSE(fs::exists(folder + "/_EDITLOG.TXT"));

  // Reloaded, the editor holds their edit and may save over it.
  ASSERT_TRUE(e.dev.editor.ReloadSource());
  ASSERT_EQ(e.dev.editor.ScriptSourceLines.size(), 12u);
  EXPECT_EQ(e.dev.editor.ScriptSourceLines[10], "line10A");
  Lines merged = e.dev.editor.ScriptSourceLines;
  merged[11] += "B";
  ASSERT_EQ(save.Save(merged), ScriptSave::Result::Saved);
  EXPECT_EQ(ReadTextLines(path)->at(10), "line10A");
  EXPECT_EQ(ReadTextLines(path)->at(11), "line11B");
  // The editor now knows the text it wrote: saving again is no conflict.
  ASSERT_EQ(save.Save(merged), ScriptSave::Result::Saved);

  // Written over when the author says so: their text is the newest backup.
  ASSERT_TRUE(files::WriteAtomic(path, Bytes(theirs.begin(), theirs.end())));
  EXPECT_EQ(save.Save(mine), ScriptSave::Result::ChangedOnDisk);
  ASSERT_EQ(save.Save(mine, ScriptSave::IfChanged::Overwrite), ScriptSave::Result::Saved);
  EXPECT_EQ(ReadTextLines(path)->at(11), "line11B");
  EXPECT_EQ(ReadTextLines(path)->at(10), "line10");
  EXPECT_EQ(Read(folder + "/MAIN.BK1"), theirs);
}

// Written over at the author's word, the other program's text is kept as the newest backup;
// where every generation is taken and the newest and oldest are kept, nothing is written until
// the author lets that text go.
TEST_F(ScriptSaveTest, AnOverwriteThatCannotKeepTheTextOnDiskWritesNothing) {
  Open("main.S", "opened\r\n");
  const std::string path = folder + "/main.S";
  const auto generation = [&](int n) { return folder + "/main.BK" + std::to_string(n); };
  for (int n = 1; n <= 5; ++n)
    ASSERT_TRUE(files::WriteAtomic(generation(n), Bytes{'b', static_cast<uint8_t>('0' + n)}));
  fs::permissions(generation(1), fs::perms(0444));
  fs::permissions(generation(5), fs::perms(0444));
  const std::string theirs = "theirs\r\n";
  ASSERT_TRUE(files::WriteAtomic(path, Bytes(theirs.begin(), theirs.end())));

  save.Show({});
  EXPECT_EQ(save.Save({"mine"}), ScriptSave::Result::ChangedOnDisk);
  EXPECT_EQ(save.Save({"mine"}, ScriptSave::IfChanged::Overwrite), ScriptSave::Result::BackupHeld);
  EXPECT_EQ(save.NewestBackupPath(), generation(1));
  EXPECT_EQ(Read(path), theirs);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Read(generation(n)), "b" + std::to_string(n));
  EXPECT_FALSE(fs::exists(path + ".new"));
  EXPECT_FALSE(fs::exists(folder + "/_EDITLOG.TXT"));

  ASSERT_EQ(save.Save({"mine"}, ScriptSave::IfChanged::OverwriteUnkept), ScriptSave::Result::Saved);
  EXPECT_EQ(Read(path).substr(0, 6), "mine\r\n");
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Read(generation(n)), "b" + std::to_string(n));

  // Written in place (a second name sees the new text too), alike.
  fs::create_hard_link(path, folder + "/other.txt");
  ASSERT_TRUE(
      files::WriteInPlace(path, reinterpret_cast<const uint8_t*>(theirs.data()), theirs.size()));
  EXPECT_EQ(save.Save({"again"}, ScriptSave::IfChanged::Overwrite), ScriptSave::Result::BackupHeld);
  EXPECT_EQ(Read(folder + "/other.txt"), theirs);
  EXPECT_FALSE(fs::exists(path + ".new"));
  ASSERT_EQ(save.Save({"again"}, ScriptSave::IfChanged::OverwriteUnkept),
            ScriptSave::Result::Saved);
  EXPECT_EQ(Read(folder + "/other.txt").substr(0, 7), "again\r\n");
  EXPECT_FALSE(fs::exists(path + ".new"));
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Read(generation(n)), "b" + std::to_string(n));
}

// A save keeps what a rename would take from the source: a second name of it (which sees the
// new text), its attributes, and its owner and group when another user saves it.
TEST_F(ScriptSaveTest, ASourceKeepsItsOtherNamesAttributesAndOwner) {
  Open("MAIN.S", "old\r\n");
  const std::string path = folder + "/MAIN.S", other = t.dir.file("linked.S");
  fs::create_hard_link(path, other);
  const bool attribute = ::setxattr(path.c_str(), "user.origin", "mine", 4, 0) == 0;
  const ino_t inode = Inode(path);
  save.Show({});
  ASSERT_EQ(save.Save({"new"}), ScriptSave::Result::Saved);
  EXPECT_EQ(Read(other).substr(0, 5), "new\r\n");
  EXPECT_EQ(Inode(path), inode);
  EXPECT_EQ(Read(folder + "/MAIN.BK1"), "old\r\n");
  EXPECT_NE(Inode(folder + "/MAIN.BK1"), inode);
  EXPECT_FALSE(fs::exists(path + ".new"));
  char value[8] = {};
  if (attribute) {
    EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 4);
  }

  if (!CanDropPrivileges()) GTEST_SKIP() << "needs a second user to save another's source";
  TempDir shared(TempDir::Under::SystemTemp);
  ASSERT_EQ(::chmod(shared.path().c_str(), 0777), 0);
  folder = shared.file("src");
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::all);
  Open("MAIN.S", "old\r\n");
  const std::string theirs = folder + "/MAIN.S";
  ASSERT_EQ(::chown(theirs.c_str(), 0, 3001), 0);
  ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
  EXPECT_EQ(RunAsNobody([&] {
              save.Show({});
              return static_cast<int>(save.Save({"new"}));
            }),
            static_cast<int>(ScriptSave::Result::Saved));
  EXPECT_EQ(Read(theirs).substr(0, 5), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 3001u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(Read(folder + "/MAIN.BK1"), "old\r\n");
}

// Written in place, the source is whole after a kill at any step too: until the new text is
// in it, it holds the old one, and the new text waits under the staging name for the author.
TEST_F(ScriptSaveTest, AKillDuringASaveInPlaceLeavesAWholeSource) {
  using Step = ScriptSave::SaveStep;
  const struct {
    Step at;
    const char* source;
    const char* bk1;
  } cases[] = {
      {Step::Staged, "old", "<missing>"},
      {Step::BackupsShifted, "old", "<missing>"},
      {Step::BackupLinked, "old", "old"},
      {Step::Replaced, "new", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.at));
    fs::remove_all(folder);
    fs::remove(t.dir.file("linked.S"));
    Open("MAIN.S", "old");
    fs::create_hard_link(folder + "/MAIN.S", t.dir.file("linked.S"));
    SaveKilledAfter(c.at);
    EXPECT_EQ(Read(folder + "/MAIN.S").substr(0, 3), c.source);
    EXPECT_EQ(Read(t.dir.file("linked.S")).substr(0, 3), c.source);
    EXPECT_EQ(Read(folder + "/MAIN.BK1"), c.bk1);
    EXPECT_EQ(Read(folder + "/MAIN.S.new").substr(0, 3), "new");
    e.dev.editor.Open(0);  // the next session
    EXPECT_TRUE(e.dev.editor.StagedLeftover);
  }
}

// A source that is a link to a file inside the folder is that file; one that leads out of the
// folder or to nothing is named as such and never written.
TEST_F(ScriptSaveTest, ASourceThatIsALinkIsFollowedOnlyInsideTheFolder) {
  fs::create_directories(folder + "/real");
  ASSERT_TRUE(files::WriteAtomic(folder + "/real/main_v2.S", Bytes{'o', 'l', 'd'}));
  fs::create_symlink("real/main_v2.S", folder + "/MAIN.S");
  ScriptSources& sources = e.dev.sources;
  const auto open = [&] {
    sources.ScriptFolder = folder;
    sources.Clear();
    sources.ScanScriptFolder(folder);
    e.archives.LoadedScriptName = "MAIN";
    e.dev.editor.Open(0);
  };
  open();
  ASSERT_EQ(e.dev.editor.Source, ScriptEditor::SourceState::Loaded);
  EXPECT_EQ(e.dev.editor.ScriptSourceLines, Lines{"old"});
  save.Show({});
  ASSERT_EQ(save.Save({"new"}), ScriptSave::Result::Saved);
  EXPECT_EQ(Read(folder + "/real/main_v2.S").substr(0, 5), "new\r\n");
  EXPECT_TRUE(fs::is_symlink(folder + "/MAIN.S"));
  EXPECT_EQ(Read(folder + "/real/main_v2.BK1"), "old");

  const std::string outside = t.dir.file("outside.S");
  ASSERT_TRUE(files::WriteAtomic(outside, Bytes{'x'}));
  for (const std::string& target : {outside, folder + "/nothing.S", folder + "/real"}) {
    SCOPED_TRACE(target);
    fs::remove(folder + "/MAIN.S");
    fs::create_symlink(target, folder + "/MAIN.S");
    open();
    EXPECT_EQ(e.dev.editor.Source, ScriptEditor::SourceState::LinkOut);
    EXPECT_EQ(save.Save({"b"}), ScriptSave::Result::NoSource);
  }
  EXPECT_EQ(Read(outside), "x");
}

// A linked-to file without a "." in its name keeps its backups beside it: a "." of a folder
// above it never leads them elsewhere, nor removes an older generation there.
TEST_F(ScriptSaveTest, ALinkedSourceWithoutAnExtensionKeepsItsBackupsBesideIt) {
  folder = t.dir.file("my.src");
  for (const std::string target : {"mainsrc", "v1.0/mainsrc"}) {
    SCOPED_TRACE(target);
    fs::remove_all(folder);
    fs::create_directories(folder + "/v1.0");
    ASSERT_TRUE(files::WriteAtomic(folder + "/" + target, Bytes{'o', 'l', 'd'}));
    fs::create_symlink(target, folder + "/MAIN.S");
    for (const std::string& other : {t.dir.file("my.BK5"), folder + "/v1.BK5"})
      ASSERT_TRUE(files::WriteAtomic(other, Bytes{'k'}));
    e.dev.sources.ScriptFolder = folder;
    e.dev.sources.Clear();
    e.dev.sources.ScanScriptFolder(folder);
    e.archives.LoadedScriptName = "MAIN";
    e.dev.editor.Open(0);
    save.Show({});
    ASSERT_EQ(save.Save({"new"}), ScriptSave::Result::Saved);
    EXPECT_EQ(Read(folder + "/" + target + ".BK1"), "old");
    EXPECT_EQ(Read(t.dir.file("my.BK5")), "k");
    EXPECT_EQ(Read(folder + "/v1.BK5"), "k");
    EXPECT_FALSE(fs::exists(t.dir.file("my.BK1")));
    EXPECT_FALSE(fs::exists(folder + "/v1.BK1"));
  }
}

// What has taken the source's name since it was opened is named, and nothing is written.
TEST_F(ScriptSaveTest, ASourceThatIsNoLongerAWritableFileIsRefusedForWhatItIs) {
  using R = ScriptSave::Result;
  const std::string path = folder + "/MAIN.S";
  const std::pair<R, std::function<void()>> cases[] = {
      {R::SourceIsFolder, [&] { fs::create_directory(path); }},
      {R::SourceNotPlain, [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
      {R::SourceMissing, [] {}},
      {R::ReadOnly,
       [&] {
         ASSERT_TRUE(files::WriteAtomic(path, Bytes{'r', 'o'}));
         fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
       }},
  };
  for (const auto& [expected, make] : cases) {
    Open("MAIN.S", "old\r\n");
    fs::remove(path);
    make();
    save.Show({});
    EXPECT_EQ(save.Save({"new"}), expected) << static_cast<int>(expected);
    EXPECT_FALSE(fs::exists(folder + "/MAIN.BK1"));
    EXPECT_FALSE(fs::exists(path + ".new"));
    fs::remove(path);
  }
}

TEST_F(ScriptSaveTest, AnEditLogTooLargeToReadIsLeftWholeAndTheScriptStillSaves) {
  Open("MAIN.S", "old\r\n");
  const std::string log = folder + "/_EDITLOG.TXT";
  ASSERT_TRUE(files::WriteAtomic(log, Bytes{'l'}));
  const uintmax_t size = uintmax_t{17} << 20;  // sparse: past the reader's limit, costing nothing
  fs::resize_file(log, size);
  save.Show({});
  EXPECT_EQ(save.Save({"new"}), ScriptSave::Result::Saved);
  EXPECT_EQ(save.LastLogLine, ScriptSave::LogLine::TooLarge);
  EXPECT_EQ(Read(folder + "/MAIN.S").substr(0, 5), "new\r\n");
  EXPECT_EQ(fs::file_size(log), size);

  fs::resize_file(log, 2);  // readable again: the next save adds its line
  EXPECT_EQ(save.Save({"newer"}), ScriptSave::Result::Saved);
  EXPECT_EQ(save.LastLogLine, ScriptSave::LogLine::Written);
}

TEST_F(ScriptSaveTest, AnEditLogThatCannotBeReadIsLeftAndTheAuthorLearnsWhy) {
  if (const std::string why = WhyNoUserForAPermissionCase(); !why.empty()) GTEST_SKIP() << why;
  const UnprivilegedFolder author;
  folder = author.file("src");
  fs::create_directories(folder);
  Open("MAIN.S", "old\r\n");
  const std::string log = folder + "/_EDITLOG.TXT";
  ASSERT_TRUE(files::WriteAtomic(log, Bytes{'l', '\r', '\n'}));
  for (const std::string& path : {folder, folder + "/MAIN.S", log}) author.Give(path);
  fs::permissions(log, fs::perms::owner_write);  // its owner may not read it
  const int code = author.Run([&] {
    save.Show({});
    if (const auto r = save.Save({"new"}); r != ScriptSave::Result::Saved)
      return 10 + static_cast<int>(r);
    if (save.LastLogLine != ScriptSave::LogLine::Unreadable) return 2;
    return save.LogProblem.empty() ? 3 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Read(folder + "/MAIN.S").substr(0, 5), "new\r\n");
  EXPECT_EQ(fs::status(log).permissions(), fs::perms::owner_write);
  fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write);  // to read it back
  EXPECT_EQ(Read(log), "l\r\n");
}

TEST_F(ScriptSaveTest, SourcesOutsideTheFolderOrBehindLinksAreNeverWritten) {
  const std::string outside = t.dir.file("outside.S");
  ASSERT_TRUE(files::WriteAtomic(outside, Bytes{'x'}));
  Open("MAIN.S", "a\r\n");
  ScriptSources& sources = e.dev.sources;
  for (const std::string& path : {folder + "/../outside.S", folder + "/LINK.S"}) {
    fs::create_symlink(outside, folder + "/LINK.S");
    sources.SourceScriptPaths[0] = path;
    save.Show({});
    EXPECT_EQ(save.Save({"b"}), ScriptSave::Result::OutsideFolder) << path;
    fs::remove(folder + "/LINK.S");
  }
  EXPECT_EQ(Read(outside), "x");
  EXPECT_FALSE(fs::exists(t.dir.file("outside.BK1")));

  e.archives.LoadedScriptName = "NONE";  // the running script has no source here
  e.dev.editor.Open(0);
  EXPECT_EQ(save.Save({"b"}), ScriptSave::Result::NoSource);
}

// A log that cannot take the line costs the line only: the source is saved and the author is
// told why. A link is never followed, whatever its case.
TEST_F(ScriptSaveTest, AnEditLogThatCannotBeWrittenLetsTheSourceSaveAndSaysWhy) {
  using L = ScriptSave::LogLine;
  const std::string outside = t.dir.file("secret.txt");
  const std::string log = folder + "/_EDITLOG.TXT";
  const std::pair<L, std::function<void()>> cases[] = {
      {L::NotPlain, [&] { fs::create_directory(log); }},
      {L::NotPlain, [&] { fs::create_symlink(outside, folder + "/_editlog.txt"); }},
      {L::NotPlain, [&] { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }},
      {L::ReadOnly,
       [&] {  // refused even to root
         ASSERT_TRUE(files::WriteAtomic(log, Bytes{'l', '\r', '\n'}));
         fs::permissions(log,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
  };
  for (const auto& [expected, make] : cases) {
    fs::remove_all(folder);
    ASSERT_TRUE(files::WriteAtomic(outside, Bytes{'s', '\r', '\n'}));
    Open("MAIN.S", "old\r\n");
    make();
    save.Show({});
    EXPECT_EQ(save.Save({"new"}), ScriptSave::Result::Saved);
    EXPECT_EQ(save.LastLogLine, expected);
    EXPECT_EQ(Read(folder + "/MAIN.S").substr(0, 5), "new\r\n");
    EXPECT_EQ(Read(folder + "/MAIN.BK1"), "old\r\n");
    EXPECT_EQ(Read(outside), "s\r\n");
  }
  EXPECT_EQ(Read(log), "l\r\n");
}

// A save cut short by a kill leaves the writers' temporary files beside the source and the
// log; the next opening removes those of writers no longer running.
TEST_F(ScriptSaveTest, OpeningRemovesTheTemporaryFilesOfAKilledSave) {
  Open("sub/MAIN.S", "old\r\n");
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // a writer that is gone
  const std::string staged = files::TempNameFor(folder + "/sub/MAIN.S.new", child);
  const std::string logTemp = files::TempNameFor(folder + "/_EDITLOG.TXT", child);
  const std::string running = files::TempNameFor(folder + "/_EDITLOG.TXT", 1);  // init's
  for (const std::string& path : {staged, logTemp, running})
    ASSERT_TRUE(files::WriteAtomic(path, Bytes{'t'}));
  e.dev.editor.Open(0);
  EXPECT_FALSE(fs::exists(staged));
  EXPECT_FALSE(fs::exists(logTemp));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_EQ(Read(folder + "/sub/MAIN.S"), "old\r\n");
}

// A linked-to source without an extension stages its new text as NAME.new: a temporary of
// that name left by a killed save goes too, one of another NAME.new stays.
TEST_F(ScriptSaveTest, OpeningRemovesTheStagedTemporaryOfALinkedSource) {
  ASSERT_TRUE(files::WriteAtomic(folder + "/mainsrc", Bytes{'o', 'l', 'd'}));
  fs::create_symlink("mainsrc", folder + "/MAIN.S");
  e.dev.sources.ScriptFolder = folder;
  e.dev.sources.Clear();
  e.dev.sources.ScanScriptFolder(folder);
  e.archives.LoadedScriptName = "MAIN";
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string staged = files::TempNameFor(folder + "/mainsrc.new", child);
  const std::string notOurs = files::TempNameFor(folder + "/notes.new", child);
  for (const std::string& path : {staged, notOurs})
    ASSERT_TRUE(files::WriteAtomic(path, Bytes{'t'}));
  e.dev.editor.Open(0);
  ASSERT_EQ(e.dev.editor.Source, ScriptEditor::SourceState::Loaded);
  EXPECT_FALSE(fs::exists(staged));
  EXPECT_TRUE(fs::exists(notOurs));
}

}  // namespace
}  // namespace qrl::test
