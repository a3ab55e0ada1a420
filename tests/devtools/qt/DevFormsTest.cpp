// The variable editor and the script selector offscreen: one round trip through each.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "devtools/DevTools.h"
#include "devtools/qt/TForm4.h"
#include "devtools/qt/TForm5.h"
#include "engine/Engine.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Files.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

void Click(QWidget* widget, QPoint at) {
  const QPointF local(at), global(widget->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, {}, {});
  QApplication::sendEvent(widget, &release);
}

TEST(DevForms, VariableEditorEditsAValueAndABitThroughTheForm) {
  TestEngine t;
  TForm4 form(t.e);
  form.ShowEditor();
  EXPECT_TRUE(form.isVisible());
  form.RadioGroup2->button(1)->click();  // V
  form.RadioGroup1->button(1)->click();  // +500
  Click(form.Image1, QPoint(32 + 40 * 3 + 5, 20 + 16 + 5));
  EXPECT_EQ(t.e.script.vars.V(523), 1);
  EXPECT_TRUE(form.Edit1->isEnabled());
  EXPECT_EQ(form.Edit1->text(), "1");
  form.Edit1->setText("77");
  form.Button2->click();
  EXPECT_EQ(t.e.script.vars.V(523), 77);
  form.Edit1->setText("x");
  form.Button2->click();
  EXPECT_EQ(t.e.script.vars.V(523), 77);

  form.RadioGroup2->button(3)->click();  // E
  Click(form.Image1, QPoint(32 + 16 * 2 + 3, 40 + 3));
  EXPECT_TRUE(t.e.script.FlagBitsE.Test(2));
  form.close();
}

TEST(DevForms, ScriptSelectorFiltersChoosesAndStartsTheScript) {
  TestEngine t;
  gamedata::WriteFile(
      files::Join(t.platform.gameFolder, "zv_data.qrl"),
      gamedata::WriteArchive(IndexLayout::Script, {{"main", gamedata::EncodeScript("a\n")},
                                                   {"op_a", gamedata::EncodeScript("b\n")},
                                                   {"op_b", gamedata::EncodeScript("c\n")}}));
  t.e.archives.LoadDataArchiveIndex();
  TForm5 form(t.e);
  int listed = 0, filtered = 0;
  QTimer::singleShot(0, &form, [&] {
    listed = form.ListBox1->count();
    form.Edit1->setText("_b");
    emit form.Edit1->textEdited("_b");
    for (int i = 0; i < 7; ++i) form.Timer1Timer();
    filtered = form.ListBox1->count();
    form.ListBox1->setCurrentRow(0);
    form.Button1->click();
  });
  EXPECT_TRUE(form.ShowSelector());
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(filtered, 1);
  EXPECT_EQ(t.e.script.interpreter.ScriptName.view(), "OP_B");

  QTimer::singleShot(0, &form, [&] { form.BitBtn1->click(); });
  EXPECT_FALSE(form.ShowSelector());
  EXPECT_EQ(t.e.dev.SelectedScriptName, "");
}

}  // namespace
}  // namespace qrl::test
