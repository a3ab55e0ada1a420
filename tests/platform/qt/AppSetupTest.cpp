// What every program gives its application: Qt's own texts in Japanese and the game's icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Files.h"
#include "platform/qt/AppSetup.h"
#include "tests/support/TempDir.h"

namespace qrl {
namespace {

TEST(AppSetup, QtStandardButtonsSpeakJapaneseAndTheIconComesFromTheGameFolder) {
  UseJapaneseQtTexts();
  QMessageBox box(QMessageBox::Question, QString(), QString(),
                  QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
  QMessageBox yesNo(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(yesNo.button(QMessageBox::Yes)->text().startsWith(QString::fromUtf8("はい")));

  test::TempDir dir;
  UseGameIcon(dir.path());  // no icon: nothing changes
  EXPECT_TRUE(QApplication::windowIcon().isNull());
  QImage(16, 16, QImage::Format_RGB32).save(QString::fromStdString(dir.file("ICON.PNG")));
  UseGameIcon(dir.path());
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

}  // namespace
}  // namespace qrl
