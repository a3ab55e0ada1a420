// The slot-name dialog offscreen: OK keeps 24 bytes without splitting a character, Cancel and Esc
// put the name back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "platform/TextCodec.h"
#include "screens/qt/TForm6.h"

namespace qrl::test {
namespace {

std::string Named(TForm6& form, std::string_view start, const char* typed,
                  void (TForm6::*close)()) {
  QTimer::singleShot(0, &form, [&form, typed, close] {
    form.Edit1->setText(QString::fromUtf8(typed));
    (form.*close)();
  });
  return form.ShowSlotNameDialog(start);
}

TEST(TForm6Test, OkCutsTheNameAndCancelPutsItBack) {
  TForm6 form;
  const std::string old = "Record Slot 1";
  // One ASCII byte and twelve two-byte characters: 25 bytes; the 24-byte cut keeps eleven.
  EXPECT_EQ(Named(form, old, "aあいうえおかきくけこさし", &TForm6::BitBtn1Click),
            Utf8ToCp932("aあいうえおかきくけこさ"));
  EXPECT_EQ(Named(form, old, "short", &TForm6::BitBtn1Click), "short");
  EXPECT_EQ(Named(form, old, "changed", &TForm6::BitBtn2Click), old);
  EXPECT_EQ(Named(form, old, "changed", &TForm6::reject), old);
  EXPECT_EQ(form.Edit1->maxLength(), 36);
}

// A name left as it was shown keeps its bytes, by OK or Cancel: a byte that does not decode
// (shown as '?') and a character's second spelling (shown as the character) come back as they were.
TEST(TForm6Test, ANameLeftAsShownKeepsItsBytes) {
  TForm6 form;
  for (const std::string old : {"ab\x82", "\xFA\x4A\x87\x54", "x\xFFy"}) {
    for (void (TForm6::*close)() : {&TForm6::BitBtn1Click, &TForm6::BitBtn2Click}) {
      QTimer::singleShot(0, &form, [&form, close] { (form.*close)(); });
      EXPECT_EQ(form.ShowSlotNameDialog(old), old);
    }
  }
}

// A name CP932 writes only under its other spelling is stored in CP932's bytes; one holding a
// character CP932 cannot write is named to the player and the dialog stays, the name unchanged.
TEST(TForm6Test, ANameIsStoredInCp932OrTheCharactersItCannotHoldAreNamed) {
  TForm6 form;
  EXPECT_EQ(Named(form, "old", "朝\u301C\u2212", &TForm6::BitBtn1Click),
            "\x92\xA9\x81\x60\x81\x7C");
  QString told;
  bool stayed = false;
  QTimer::singleShot(0, &form, [&] {
    form.Edit1->setText(QString::fromUtf8("朝\u00A5\U0001F305"));
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        told = box->text();
        box->accept();
      }
    });
    form.BitBtn1Click();
    stayed = form.isVisible();
    form.BitBtn2Click();
  });
  EXPECT_EQ(form.ShowSlotNameDialog("old"), "old");
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(told.contains("U+00A5") && told.contains("U+1F305")) << told.toStdString();
}

}  // namespace
}  // namespace qrl::test
