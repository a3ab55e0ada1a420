// The name and settings dialogs offscreen: one round trip through each.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "screens/ConfigScreen.h"
#include "screens/NameEntry.h"
#include "screens/qt/TForm11.h"
#include "screens/qt/TForm2.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingWindowHost.h"

namespace qrl::test {
namespace {

using FormsTest = DialogFixture;

TEST_F(FormsTest, NameDialogStaysOpenOnARefusedNameAndStoresValidOnes) {
  TForm2 form(e);
  RecordingWindowHost host;
  host.onNameDialog = [&] { form.ShowNameDialog(); };
  e.AttachHost(host);
  bool stayed = false, stayedWhenTold = false;
  QString putBack, defaultShown, told;
  // Queued before the dialog opens, this runs in the event loop that turns while ShowNameDialog
  // waits, so it plays the player's part. The last click, with three valid names, closes the form
  // and lets the test go on.
  QTimer::singleShot(0, &form, [&] {
    form.Edit1->setText(QString::fromUtf8("たろう"));
    form.Edit2->setText(QString::fromUtf8("ｶﾅ"));  // half-width: refused
    form.Button1->click();
    stayed = form.isVisible();
    putBack = form.Edit2->text();
    // Edit1 still holds たろう here, so reading ゆうと next shows that this button puts the default
    // back.
    form.Button2->click();
    defaultShown = form.Edit1->text();
    // Were this to close the form, stayedWhenTold would come out false.
    form.reject();  // no cancel
    form.Edit1->setText(QString::fromUtf8("じろう"));
    form.Edit2->setText(QString::fromUtf8("じっくん"));
    form.Edit3->setText(QString::fromUtf8("す\u00A0🙂"));  // CP932 cannot write them: told
    // The click below does not return while the message box is up, so the code that reads and
    // closes the box must be queued first; it runs in the box's own event loop.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        told = box->text();
        box->accept();
      }
    });
    form.Button1->click();
    stayedWhenTold = form.isVisible();
    form.Edit3->setText(QString::fromUtf8("すずき"));
    form.Button1->click();
  });
  e.screens.nameEntry.ShowNameDialog();
  // The host is a local while the engine belongs to the fixture, so the engine must let go of it
  // before the test body ends.
  e.DetachHost(host);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(putBack, QString::fromUtf8("ゆう"));
  EXPECT_EQ(defaultShown, QString::fromUtf8("ゆうと"));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(e.script.ScriptStrings[0].view(), J("じろう"));
  EXPECT_EQ(Stored("PlayerName2"), J("じっくん"));
  EXPECT_EQ(Stored("PlayerName3"), J("すずき"));
  EXPECT_TRUE(stayedWhenTold);
  EXPECT_TRUE(told.contains("U+00A0") && told.contains(QString::fromUtf8("「🙂」U+1F642")))
      << told.toStdString();
}

TEST_F(FormsTest, SettingsDialogWritesArmedChangesAndRefillsOnTheNextShowing) {
  using C = SettingControl;
  TForm11 form(e);
  RecordingWindowHost host;
  host.onSettingsDialog = [&] { form.ShowSettingsDialog(); };
  e.AttachHost(host);
  // The control then shows no choice (-1), and neither filling the dialog nor closing it may write
  // RC_MODE.
  e.settings.RightClickMode = 4;  // no item for it
  e.settings.StopSkipAtUnread = 1;
  int shownRightClick = 0;
  QTimer::singleShot(0, &form, [&] {
    shownRightClick = form.ControlValue(C::RightClick);
    form.SetControl(C::FontSize, 21);
    form.SetControl(C::MusicOn, 0);
    form.Button2->click();
  });
  e.screens.configScreen.OpenConfig();
  EXPECT_EQ(form.Tag, 1);
  EXPECT_EQ(shownRightClick, -1);
  EXPECT_FALSE(Stored("RC_MODE").has_value());
  EXPECT_EQ(Stored("FONTSIZE"), "21");
  EXPECT_EQ(e.settings.SoundSettings[11], 0);
  EXPECT_FALSE(form.isVisible());

  // Changed behind the dialog's back: the next showing reads it, and being armed writes it
  // through to memory.
  WriteSetting(e, "Seen", 0);
  // This showing is closed without an edit, so StopSkipAtUnread going from 1 to 0 comes from the
  // refill alone.
  QTimer::singleShot(0, &form, [&] { form.Button2->click(); });
  e.screens.configScreen.OpenConfig();
  EXPECT_EQ(e.settings.StopSkipAtUnread, 0);
  EXPECT_EQ(form.ControlValue(C::FontSize), 21);
  e.DetachHost(host);
}

// The forms have no minimise box: a minimise the window manager offers anyway is undone, and
// the game's window it took along comes back too.
TEST_F(FormsTest, DialogsRefuseToBeMinimised) {
  QWidget owner;
  owner.show();
  TForm2 names(e, &owner);
  TForm11 settings(e, &owner);
  for (QDialog* form : {static_cast<QDialog*>(&names), static_cast<QDialog*>(&settings)}) {
    form->show();
    form->setWindowState(Qt::WindowMinimized);
    owner.setWindowState(Qt::WindowMinimized);
    // Lets events queued by the two state changes run before the checks, which look at the settled
    // state.
    QApplication::processEvents();
    EXPECT_FALSE(form->isMinimized()) << form->windowTitle().toStdString();
    EXPECT_FALSE(owner.isMinimized());
    EXPECT_TRUE(form->isVisible());
    form->hide();
  }
}

// A size typed past the range is pulled into it and stored, as the arrows never could.
TEST_F(FormsTest, FontSizeTypedOutsideTheRangeIsStoredAtItsEdge) {
  TForm11 form(e);
  RecordingWindowHost host;
  host.onSettingsDialog = [&] { form.ShowSettingsDialog(); };
  e.AttachHost(host);
  std::vector<std::string> stored;
  QTimer::singleShot(0, &form, [&] {
    auto* size = form.findChild<QSpinBox*>();
    ASSERT_NE(size, nullptr);
    // Types digits only: the key code is counted up from Key_0, so '3' gives Key_3. Selecting all
    // first makes the first digit replace the old size, and Return ends the edit.
    const auto type = [size](const QString& text) {
      size->findChild<QLineEdit*>()->selectAll();
      for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, c);
        QApplication::sendEvent(size, &press);
      }
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(size, &enter);
    };
    // The range is 18 to 23: 30 ends as 23, 5 as 18, and 21 stays. Each entry pairs the stored
    // size with the one shown, so "23/23" also proves that the two agree.
    for (const char* typed : {"30", "5", "21"}) {
      type(QString::fromLatin1(typed));
      stored.push_back(Stored("FONTSIZE").value_or("") + "/" + std::to_string(size->value()));
    }
    form.Button2->click();
  });
  e.screens.configScreen.OpenConfig();
  e.DetachHost(host);
  EXPECT_EQ(stored, (std::vector<std::string>{"23/23", "18/18", "21/21"}));
  EXPECT_EQ(e.settings.FontSizeSetting, 21);
}

// The sheets as a player reads them: the switches close up over the hidden SE2 and male
// voice boxes, no text is cut or broken inside a line, and the sheet says when the screen
// mode applies.
TEST_F(FormsTest, SettingsSheetsShowEveryTextWholeAndNoGaps) {
  TForm11 form(e);
  RecordingWindowHost host;
  host.onSettingsDialog = [&] { form.ShowSettingsDialog(); };
  e.AttachHost(host);
  std::vector<int> effectRows, outputColumns;
  std::vector<std::string> cut;
  bool toldWhen = false;
  QTimer::singleShot(0, &form, [&] {
    for (QCheckBox* box : form.findChildren<QCheckBox*>()) {
      // Boxes on a sheet that is not in front are not visible, yet isHidden is true only for those
      // hidden themselves. Testing isVisible here would drop boxes that belong to the other
      // sheets.
      if (box->isHidden()) continue;
      if (box->text().startsWith(QStringLiteral("SE"))) effectRows.push_back(box->y());
      if (box->parentWidget()->property("title") == QString::fromUtf8("音声出力"))
        outputColumns.push_back(box->x());
    }
    for (int sheet = 0; sheet < form.PageControl1->count(); ++sheet) {
      if (!form.PageControl1->isTabVisible(sheet)) continue;
      form.PageControl1->setCurrentIndex(sheet);
      for (QLabel* label : form.findChildren<QLabel*>()) {
        // Here only the sheet in front counts, since the loop brings each one forward in turn.
        if (!label->isVisible()) continue;
        toldWhen |= label->text().contains(QString::fromUtf8("次回の起動から"));
        // Each label is measured in its own font and line by line: a 200-pixel line in a 190-pixel
        // label counts as cut.
        const QFontMetrics metrics(label->font());
        for (const QString& line : label->text().split(u'\n'))
          if (metrics.horizontalAdvance(line) > label->width()) cut.push_back(line.toStdString());
      }
    }
    form.Button2->click();
  });
  e.screens.configScreen.OpenConfig();
  e.DetachHost(host);
  // findChildren gives no order by position, so the rows are sorted before their distances are
  // taken.
  std::sort(effectRows.begin(), effectRows.end());
  ASSERT_EQ(effectRows.size(), 4u);
  // Rows 18 pixels apart leave no gap; a hidden box that kept its row between two others would
  // make one step 36.
  for (size_t i = 1; i < effectRows.size(); ++i) EXPECT_EQ(effectRows[i] - effectRows[i - 1], 18);
  std::sort(outputColumns.begin(), outputColumns.end());
  EXPECT_EQ(outputColumns, (std::vector<int>{8, 90, 172}));
  EXPECT_TRUE(cut.empty()) << cut.front();
  EXPECT_TRUE(toldWhen);
  // Covers the labels of every sheet, shown or not; the form outlives its closing, so they can
  // still be asked.
  const auto wrapping = form.findChildren<QLabel*>();
  EXPECT_TRUE(std::none_of(wrapping.begin(), wrapping.end(), [](QLabel* l) {
    return l->wordWrap();
  })) << "a wrapped label breaks Japanese text inside a word";
}

}  // namespace
}  // namespace qrl::test
