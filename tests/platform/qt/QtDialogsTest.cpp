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

// A line wider than the box may be (a long path; on a screen wider than 1024 pixels the box
// stays far narrower than the screen) wraps inside the box instead of running past its edge.
TEST(QtDialogs, ALineTooWideForTheBoxWrapsInsideIt) {
  QString line = QString::fromUtf8(
      "次回のセットアップのゲーム開始とアンインストールは、以前のインストール先 ");
  QMessageBox probe;  // the font a box's text is drawn in
  probe.ensurePolished();
  const QFontMetrics metrics(probe.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font());
  const QString tail = QString::fromUtf8("/ が対象です。");
  while (metrics.horizontalAdvance(line + tail) < 860) line += QString::fromUtf8("/ゲーム");
  line += tail;
  int labelRight = 0, boxWidth = 0, labelWidth = 0, needed = 0;
  bool wraps = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    labelRight = label->geometry().right();
    boxWidth = box->width();
    labelWidth = label->width();
    wraps = label->wordWrap();
    needed = QFontMetrics(label->font()).horizontalAdvance(line);
    box->reject();
  });
  QtDialogs dialogs;
  (void)dialogs.message(
      Utf8ToCp932(
          (QString::fromUtf8("インストール先を記録できませんでした。\n") + line).toStdString()),
      Utf8ToCp932("エラー"), DialogIcon::Warning, DialogButtons::Ok);
  EXPECT_LT(labelRight, boxWidth) << labelWidth << " " << needed;
  EXPECT_TRUE(wraps || labelWidth >= needed) << labelWidth << " < " << needed;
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
