// The slot-name dialog offscreen: OK keeps 24 bytes without splitting a character, Cancel and Esc
// put the name back.
#include <gtest/gtest.h>

#include <QLineEdit>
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

}  // namespace
}  // namespace qrl::test
