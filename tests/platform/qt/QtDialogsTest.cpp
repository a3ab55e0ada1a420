// The message boxes of every program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/TextCodec.h"
#include "platform/qt/QtDialogs.h"

namespace qrl {
namespace {

// A question of two lines shows them as written: the box once wrapped Japanese text to a
// width of its own, inside a word ("よろし" / "いですか").
TEST(QtDialogs, AMessageShowsItsLinesWhole) {
  const QString first = QString::fromUtf8(
      "/home/player/games/はじまりの朝 は既に存在しています。上書きしてよろしいですか？");
  const QString second = QString::fromUtf8("（フォルダ内の同一名ファイルは上書きされます）");
  int width = 0, needed = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    width = label->width();
    needed = QFontMetrics(label->font()).horizontalAdvance(first);
    box->reject();
  });
  QtDialogs dialogs;
  (void)dialogs.message(Utf8ToCp932((first + u'\n' + second).toStdString()), Utf8ToCp932("確認"),
                        DialogIcon::Warning, DialogButtons::YesNo);
  EXPECT_GE(width, needed);
}

// A box has no minimise box: a minimise the window manager offers anyway is undone, and the
// window it took along comes back too.
TEST(QtDialogs, AMessageRefusesToBeMinimised) {
  QWidget owner;
  owner.show();
  bool boxMinimised = true, ownerMinimised = true;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    box->setWindowState(Qt::WindowMinimized);
    owner.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    boxMinimised = box->isMinimized();
    ownerMinimised = owner.isMinimized();
    box->close();
  });
  QtDialogs dialogs(&owner);
  (void)dialogs.message("OK?", "", DialogIcon::Information, DialogButtons::Ok);
  EXPECT_FALSE(boxMinimised);
  EXPECT_FALSE(ownerMinimised);
}

}  // namespace
}  // namespace qrl
