// The save/load dialog offscreen: save into a slot with a comment, load it back, the rows of
// each mode, the empty-row rule and the column sort.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "engine/run/RunState.h"
#include "platform/Files.h"
#include "screens/SaveSlots.h"
#include "screens/qt/TForm9.h"
#include "tests/saves/SaveFixture.h"
#include "tests/support/RecordingWindowHost.h"

namespace qrl::test {
namespace {

struct TForm9Test : SaveFixture {
  TForm9 form{e};
  RecordingWindowHost host;
  TForm9Test() {
    host.onSlotDialog = [this](int mode) { form.ShowSlotDialog(mode); };
    e.AttachHost(host);
  }
  ~TForm9Test() override { e.DetachHost(host); }

  // Runs `action` once the dialog is up, then opens it in `mode`.
  void Open(int mode, std::function<void()> action) {
    QTimer::singleShot(0, &form, [this, action] {
      action();
      if (form.isVisible()) form.Button4Click();  // whatever the action left open
    });
    e.screens.saveSlots.OpenSaveLoadDialog(mode);
  }
  void Select(int slot) {
    for (int r = 0; r < form.ListView1->rowCount(); ++r)
      if (form.ListView1->item(r, 0)->text().toInt() == slot) {
        form.ListView1->selectRow(r);
        form.ListView1Click();
        return;
      }
    FAIL() << "no row for slot " << slot;
  }
};

TEST_F(TForm9Test, SaveIntoASlotAndLoadItBack) {
  SetEveryField();
  const Bytes before = SnapState();
  int rows = 0;
  bool stayedOpen = false;
  Open(1, [&] {
    rows = form.ListView1->rowCount();
    EXPECT_FALSE(e.run.InterpreterEnabled());
    Select(5);
    form.Edit1->setText(QString::fromUtf8("はじまりの朝"));
    form.Button1Click();
  });
  EXPECT_EQ(rows, 98);
  EXPECT_TRUE(e.run.InterpreterEnabled());
  const Bytes file = *files::ReadAll(SlotFile(5), files::kAnySize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 96)), J("はじまりの朝"));

  Scramble();
  QString comment;
  bool shownDuringLoad = false;
  int presents = 0;
  t.OnPresent([&](const Bitmap&) {
    ++presents;
    shownDuringLoad = shownDuringLoad || form.isVisible();
  });
  Open(0, [&] {
    rows = form.ListView1->rowCount();
    Select(6);  // empty: loading does nothing and the dialog stays open
    form.Button1Click();
    stayedOpen = form.isVisible();
    Select(5);
    comment = form.Edit1->text();
    EXPECT_TRUE(form.Button3->isEnabled());
    form.ListView1DblClick();
  });
  EXPECT_EQ(rows, 99);
  EXPECT_TRUE(stayedOpen);
  EXPECT_GT(presents, 0);
  EXPECT_FALSE(shownDuringLoad);  // the load's transition is not hidden behind the dialog
  EXPECT_EQ(comment, QString::fromUtf8("はじまりの朝"));
  EXPECT_EQ(SnapState(), before);
}

// A comment holding a character CP932 cannot write is named to the player and not written,
// neither by a save nor by the comment button; the others are stored in CP932's bytes.
TEST_F(TForm9Test, ACommentCp932CannotWriteIsNamedAndNotWritten) {
  QString toldOnSave, toldOnComment;
  bool stayed = false;
  const auto answer = [](QString& said) {
    QTimer::singleShot(0, [&said] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        said = box->text();
        box->accept();
      }
    });
  };
  Open(1, [&] {
    Select(5);
    form.Edit1->setText(QString::fromUtf8("朝\u301C"));
    form.Button1Click();
  });
  Open(1, [&] {
    Select(6);
    form.Edit1->setText(QString::fromUtf8("朝\U0001F305"));
    answer(toldOnSave);
    form.Button1Click();
    stayed = form.isVisible();
    Select(5);
    form.Edit1->setText(QString::fromUtf8("\u00A0"));
    answer(toldOnComment);
    form.Button3Click();
  });
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(toldOnSave.contains("U+1F305")) << toldOnSave.toStdString();
  EXPECT_TRUE(toldOnComment.contains("U+00A0")) << toldOnComment.toStdString();
  EXPECT_FALSE(std::filesystem::exists(SlotFile(6)));
  const Bytes file = *files::ReadAll(SlotFile(5), files::kAnySize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 96)), "\x92\xA9\x81\x60");
}

// Saved over, or with its comment written again, a slot whose comment the player left as shown
// keeps the comment's bytes: codes that do not decode (shown as '?') and a character's second
// spelling (shown as the character).
TEST_F(TForm9Test, ACommentLeftAsShownKeepsItsBytes) {
  const std::string comment =
      "\xFA\x4A"
      "a\x85\x40"
      "b\xA0";
  Open(1, [&] {
    Select(5);
    form.Button1Click();
  });
  Bytes file = *files::ReadAll(SlotFile(5), files::kAnySize);
  std::copy(comment.begin(), comment.end() + 1, file.begin() + 96);
  ASSERT_TRUE(files::WriteAtomic(SlotFile(5), file));
  const auto stored = [this] {
    const Bytes now = *files::ReadAll(SlotFile(5), files::kAnySize);
    return std::string(reinterpret_cast<const char*>(now.data() + 96));
  };
  Open(1, [&] {
    Select(5);
    form.Button3Click();
  });
  EXPECT_EQ(stored(), comment);
  Open(1, [&] {
    Select(5);
    form.Button1Click();
  });
  EXPECT_EQ(stored(), comment);
}

TEST_F(TForm9Test, RowsShowTheHeaderAndSortByColumn) {
  SetEveryField();
  s.ScriptStrings[9] = "Title";
  t.clock.timeOfDay = {2026, 1, 2, 3, 4, 5, 0};
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(3, true));
  t.clock.timeOfDay = {2025, 1, 2, 3, 4, 5, 0};
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(7, true));
  e.screens.saveSlots.QuickSave();
  std::vector<QString> texts;
  std::vector<QString> firstRows;
  Open(0, [&] {
    for (int c = 0; c < 4; ++c) texts.push_back(form.ListView1->item(2, c)->text());
    texts.push_back(form.ListView1->item(98, 3)->text());
    texts.push_back(form.ListView1->item(0, 1)->text());
    form.ListView1ColumnClick(1);  // oldest first, the empty rows on top
    firstRows.push_back(form.ListView1->item(96, 0)->text());
    form.ListView1ColumnClick(1);  // newest first, the empty rows at the bottom
    firstRows.push_back(form.ListView1->item(0, 0)->text());
    firstRows.push_back(form.ListView1->item(1, 0)->text());
  });
  EXPECT_EQ(texts[0], "03");
  EXPECT_EQ(texts[1], "2026/01/02 03:04:05");
  EXPECT_EQ(texts[2], " Title");
  EXPECT_EQ(texts[3], "");
  EXPECT_EQ(texts[4], "Quick Save");
  EXPECT_EQ(texts[5], QString::fromUtf8(" 未登録"));
  EXPECT_EQ(firstRows[0], "07");  // 07 and 99 share their time; 07 came first
  EXPECT_EQ(firstRows[1], "03");
  EXPECT_EQ(firstRows[2], "07");
  EXPECT_EQ(form.SlotSortState, -1);
}

TEST_F(TForm9Test, TheSelectionFollowsItsSlotThroughASort) {
  SetEveryField();
  t.clock.timeOfDay = {2026, 1, 2, 3, 4, 5, 0};
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(3, true));
  ASSERT_TRUE(e.screens.saveSlots.WriteSlotComment(3, "three"));
  const Bytes three = *files::ReadAll(SlotFile(3), files::kAnySize);
  t.clock.timeOfDay = {2027, 1, 2, 3, 4, 5, 0};
  Open(1, [&] {
    Select(3);
    form.ListView1ColumnClick(1);  // oldest first: the empty slots on top, slot 3 at the bottom
    const auto selected = form.ListView1->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(form.ListView1->item(selected.front().row(), 0)->text(), "03");
    EXPECT_EQ(form.Edit1->text(), "three");
    form.Button1Click();  // saves into slot 3, the one shown
  });
  EXPECT_NE(*files::ReadAll(SlotFile(3), files::kAnySize), three);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(
                files::ReadAll(SlotFile(3), files::kAnySize)->data() + 96)),
            "three");
  for (int slot = 1; slot <= 98; ++slot)
    if (slot != 3) {
      EXPECT_FALSE(files::Exists(SlotFile(slot))) << slot;
    }
}

TEST_F(TForm9Test, EnterActsOnlyAfterItsPressWasSeen) {
  SetEveryField();
  Open(1, [&] {
    Select(9);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form.ListView1, &release);  // a key held from the main window
    EXPECT_FALSE(files::Exists(SlotFile(9)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form.ListView1, &press);
    QCoreApplication::sendEvent(form.ListView1, &release);
  });
  EXPECT_TRUE(files::Exists(SlotFile(9)));
}

}  // namespace
}  // namespace qrl::test
