// The readers of outside files behind windows: the save/load dialog's rows, the game's icon
// and the readme viewer refuse what is not a regular file without waiting on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "engine/Texts.h"
#include "engine/run/RunState.h"
#include "install/common/qt/ReadmeViewer.h"
#include "platform/TextCodec.h"
#include "platform/qt/AppSetup.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/qt/TForm9.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {
namespace {

struct Reader {
  const char* name;
  const char* file;
  std::function<void(TestEngine&, const std::string& path)> readAndCheck;
};

QString Qt(std::string_view cp932) {
  return QString::fromStdString(Cp932ToUtf8(cp932));
}

// The date column of slot 3's row as the load dialog lists it.
QString ListedDate(TestEngine& t) {
  TForm9 form(t.e);
  RecordingWindowHost host;
  host.onSlotDialog = [&](int mode) { form.ShowSlotDialog(mode); };
  t.e.AttachHost(host);
  QString date;
  QTimer::singleShot(0, &form, [&] {
    date = form.ListView1->item(2, 1)->text();
    form.Button4Click();
  });
  t.e.screens.saveSlots.OpenSaveLoadDialog(0);
  t.e.DetachHost(host);
  return date;
}

const Reader kReaders[] = {
    {"slot dialog row", "game/save/save03.dat",
     [](TestEngine& t, const std::string&) { EXPECT_EQ(ListedDate(t), Qt(texts::kEmptySlot)); }},
    {"game icon", "game/icon.png",
     [](TestEngine& t, const std::string&) {
       UseGameIcon(t.e.platform.gameFolder);
       EXPECT_TRUE(QApplication::windowIcon().isNull());
     }},
    {"readme", "disc/readme.txt",
     [](TestEngine&, const std::string& path) {
       const ReadmeViewer viewer(path);
       EXPECT_TRUE(viewer.text().isEmpty());
     }},
};

TEST(OutsideFiles, WindowsRefuseWhatIsNotARegularFileWithoutWaiting) {
  for (const Reader& reader : kReaders) {
    for (const Hostile kind : kHostileKinds) {
      SCOPED_TRACE(std::string(reader.name) + ", " + std::string(KindName(kind)));
      TestEngine t;
      HostileFiles hostile(t.dir.file("elsewhere"));
      const std::string path = t.dir.file(reader.file);
      hostile.Plant(kind, path);
      EXPECT_TRUE(hostile.RunsWithoutWaiting([&] { reader.readAndCheck(t, path); }));
    }
  }
}

}  // namespace
}  // namespace qrl::test
