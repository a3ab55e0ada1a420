// Every reader of a file from outside refuses what is not a regular file under the file's
// name, as it refuses a damaged file, and never waits on it: a FIFO, a folder, a device and a
// link to a FIFO, for each reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "devtools/ScriptEditor.h"
#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/script/ScriptRuntime.h"
#include "install/common/Copy.h"
#include "install/common/ManualFileList.h"
#include "install/common/Space.h"
#include "screens/PanicScreen.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"
#include "stage/Stage.h"
#include "stage/sound/SoundSource.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {
namespace {

struct Reader {
  const char* name;
  // Where the reader looks, below the test's folder.
  const char* file;
  // Gets the engine ready before the entry is planted.
  std::function<void(TestEngine&)> prepare;
  // Reads, and checks that the entry counted as a damaged file.
  std::function<void(TestEngine&, const std::string& path)> readAndCheck;
};

const Reader kReaders[] = {
    {"save slot",
     "game/save/save03.dat",
     {},
     [](TestEngine& t, const std::string&) {
       EXPECT_FALSE(t.e.screens.saveSlots.LoadSlot(3, true));
       ASSERT_FALSE(t.dialogs.shown.empty());
       EXPECT_EQ(t.dialogs.shown.back().text, texts::kLoadRefused);
     }},
    {"system data", "game/save0.dat", [](TestEngine& t) { t.e.script.ReadMarks.Set(5); },
     [](TestEngine& t, const std::string&) {
       t.e.screens.systemData.SyncSystemData(1);
       EXPECT_FALSE(t.e.script.ReadMarks.Test(5));  // a bad file clears the read marks
     }},
    {"recollection playlists", "game/kaiso.dat",
     [](TestEngine& t) { t.e.screens.recollection.RecollectionSlots[0][0] = 7; },
     [](TestEngine& t, const std::string&) {
       t.e.screens.systemData.LoadRecollectionFile();
       EXPECT_EQ(t.e.screens.recollection.RecollectionSlots[0][0], 7);
     }},
    {"settings file",
     "config/registry.ini",
     {},
     [](TestEngine& t, const std::string&) {
       EXPECT_EQ(t.store.readInt("K", "S", "v", 42), 42);
       // Rewriting it would lose every value it may hold.
       EXPECT_FALSE(t.store.writeInt("K", "S", "v", 1));
     }},
    {"panic picture", "game/panic.bmp",
     [](TestEngine& t) {
       t.e.stage.ScreenImage.resize(800, 600);
       t.e.stage.ScreenImage.fill({9, 9, 9});
     },
     [](TestEngine& t, const std::string&) {
       t.e.screens.panicScreen.ShowPanicScreen();
       EXPECT_EQ(t.e.screens.panicScreen.PanicScreenShown, 1);
       EXPECT_EQ(t.e.stage.ScreenImage.pixel(0, 0), (Bgr{0, 0, 0}));
     }},
    {"script archive",
     "game/zv_data.qrl",
     {},
     [](TestEngine& t, const std::string&) {
       t.e.archives.LoadDataArchiveIndex();
       EXPECT_EQ(t.e.archives.ScriptArchiveIndex.count, 0);
     }},
    {"music archive",
     "game/zv_bgm.qrl",
     {},
     [](TestEngine&, const std::string& path) { EXPECT_EQ(FileSource::Open(path), nullptr); }},
    {"manual file list", "disc/manual/filelist.txt",
     [](TestEngine& t) { std::filesystem::create_directories(t.dir.file("install/manual/page")); },
     [](TestEngine& t, const std::string&) {
       ApplyManualFileList(t.dir.file("disc"), t.dir.file("install"));
       EXPECT_TRUE(std::filesystem::exists(t.dir.file("install/manual/page")));
     }},
    {"developer source",
     "sources/MAIN.S",
     {},
     [](TestEngine&, const std::string& path) { EXPECT_FALSE(ReadTextLines(path)); }},
    {"install source",
     "disc/zv_gra.qrl",
     {},
     [](TestEngine& t, const std::string& path) {
       EXPECT_EQ(GetSourceFileSize(path), -1);
       InstallUi ui;
       const bool abort = false;
       FileCopier copier(t.dialogs, ui, abort);
       EXPECT_FALSE(copier.copyChunked(path, t.dir.file("target.qrl"), "zv_gra.qrl", 0644));
       EXPECT_FALSE(std::filesystem::exists(t.dir.file("target.qrl")));
     }},
};

TEST(OutsideFiles, EveryReaderRefusesWhatIsNotARegularFileWithoutWaiting) {
  for (const Reader& reader : kReaders) {
    for (const Hostile kind : kHostileKinds) {
      SCOPED_TRACE(std::string(reader.name) + ", " + std::string(KindName(kind)));
      TestEngine t;
      if (reader.prepare) reader.prepare(t);
      HostileFiles hostile(t.dir.file("elsewhere"));
      const std::string path = t.dir.file(reader.file);
      hostile.Plant(kind, path);
      EXPECT_TRUE(hostile.RunsWithoutWaiting([&] { reader.readAndCheck(t, path); }));
    }
  }
}

}  // namespace
}  // namespace qrl::test
