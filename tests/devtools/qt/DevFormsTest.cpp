// The variable editor and the script selector offscreen: one round trip through each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "devtools/DevTools.h"
#include "devtools/ScriptSave.h"
#include "devtools/qt/DeveloperControls.h"
#include "devtools/qt/TForm3.h"
#include "devtools/qt/TForm4.h"
#include "devtools/qt/TForm5.h"
#include "devtools/qt/TForm7.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/qt/Canvas.h"
#include "engine/shell/qt/QtEventPump.h"
#include "engine/shell/qt/TForm1.h"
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

// Typing as a keyboard or an input method does, a character at a time.
void Type(QWidget* to, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(to, &up);
  }
}

// The value box stores nothing while it is typed in. Return stores a number in range, and the
// box then shows what the cell holds; anything else is refused with a word in the form, the
// typing stays in the box and the cell keeps its value.
TEST(DevForms, VariableEditorValueBoxStoresANumberInRangeAndTellsARefusal) {
  TestEngine t;
  TForm4 form(t.e);
  form.ShowEditor();
  QApplication::setActiveWindow(&form);
  form.RadioGroup2->button(1)->click();  // V
  Click(form.Image1, QPoint(32 + 40 * 3 + 5, 20 + 5));
  ASSERT_EQ(t.e.script.vars.V(3), 1);
  struct Case {
    const char* typed;
    int stored;
    const char* box;  // afterwards
  } cases[] = {
      {"99999999999", 1, "99999999999"},
      {"12abc", 1, "12abc"},
      {"0x10", 1, "0x10"},
      {"abc", 1, "abc"},
      {"-", 1, "-"},
      {"+3", 3, "3"},
      {"\uFF11\uFF12", 12, "12"},
      {"-2147483648", INT32_MIN, "-2147483648"},
  };
  for (const Case& c : cases) {
    t.e.script.vars.V(3) = 1;
    form.Edit1->clear();
    form.Edit1->setFocus();
    Type(form.Edit1, QString::fromUtf8(c.typed));
    EXPECT_EQ(t.e.script.vars.V(3), 1) << c.typed;  // nothing stored by a keystroke
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(t.e.script.vars.V(3), c.stored) << c.typed;
    EXPECT_EQ(form.Edit1->text(), QString::fromUtf8(c.box)) << c.typed;
    EXPECT_EQ(form.editor.CellValue(0, 3), c.stored) << c.typed;  // the grid shows the cell
    EXPECT_TRUE(form.Label3->text().contains("V003")) << c.typed;
    if (c.stored == 1) {
      EXPECT_TRUE(form.Label3->text().contains(QString::fromUtf8(c.typed))) << c.typed;
    }
  }

  // Leaving the box stores too, in the cell it was typed for, before a click picks another.
  form.Edit1->setFocus();
  form.Edit1->clear();
  Type(form.Edit1, "77");
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(32 + 40 * 5 + 5, 20 + 5));
  EXPECT_EQ(t.e.script.vars.V(3), 77);
  EXPECT_EQ(t.e.script.vars.V(5), 1);
  EXPECT_EQ(form.Edit1->text(), "1");
  form.Edit1->setFocus();
  Type(form.Edit1, "x");  // refused on leaving, and still told after the click
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(32 + 40 * 6 + 5, 20 + 5));
  EXPECT_EQ(t.e.script.vars.V(5), 1);
  EXPECT_TRUE(form.Label3->text().contains("1x")) << form.Label3->text().toStdString();
  form.RadioGroup2->button(0)->click();  // another view: no cell, no value in the box
  EXPECT_FALSE(form.Edit1->isEnabled());
  EXPECT_EQ(form.Edit1->text(), "");
  form.close();
}

// A refusal names its cell and the value it kept: it goes when a click selects a cell (and
// changes it) or another view or page, so the word in the form never speaks of a cell or a
// value the box no longer shows.
TEST(DevForms, VariableEditorDropsTheWordAboutACellNoLongerSelected) {
  TestEngine t;
  TForm4 form(t.e);
  form.ShowEditor();
  QApplication::setActiveWindow(&form);
  form.RadioGroup2->button(1)->click();  // V
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"another cell",
       [&] { QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(32 + 40 * 4 + 5, 25)); }},
      {"the same cell, which the click counts up",
       [&] { QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(32 + 40 * 3 + 5, 25)); }},
      {"another page", [&] { form.RadioGroup1->button(1)->click(); }},
      {"another view", [&] { form.RadioGroup2->button(2)->click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form.RadioGroup2->button(1)->click();
    form.RadioGroup1->button(0)->click();
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(32 + 40 * 3 + 5, 25));
    form.Edit1->setFocus();
    form.Edit1->clear();
    Type(form.Edit1, "abc");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    ASSERT_TRUE(form.Label3->text().contains("V003"));
    c.change();
    EXPECT_FALSE(form.Label3->text().contains("V003")) << form.Label3->text().toStdString();
  }
  form.close();
}

// Every value stays inside its cell, however wide: nothing of V000 reaches V001's cell.
TEST(DevForms, VariableEditorDrawsWideValuesInsideTheirCells) {
  TestEngine t;
  TForm4 form(t.e);
  form.ShowEditor();
  form.RadioGroup2->button(1)->click();  // V
  for (const int wide : {16777215, INT32_MIN}) {
    t.e.script.vars.V(0) = wide;
    const QImage grid = form.Image1->grab().toImage();
    int inCell = 0, beyond = 0;
    for (int y = 20; y < 36; ++y) {
      for (int x = 32; x < 72; ++x) inCell += grid.pixelColor(x, y) != QColor(0, 0, 255);
      for (int x = 72; x < 92; ++x) beyond += grid.pixelColor(x, y) != QColor(0, 0, 255);
    }
    EXPECT_GT(inCell, 0) << wide;
    EXPECT_EQ(beyond, 0) << wide;  // V001 holds 0, drawn at its cell's right
  }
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

// The main window's developer controls with the four forms they open, on a game whose main
// script has its source in a developer folder.
struct DeveloperControlsTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  TForm4 form4{e};
  TForm5 form5{e};
  TForm7 form7{e};
  TForm3 form3{e, form7};
  DeveloperControls controls{e, form3, form4, form5};
  std::string folder = t.dir.file("src");

  DeveloperControlsTest() {
    std::string source;
    for (int i = 0; i < 20; ++i) source += "line" + std::to_string(i) + "\n";
    gamedata::WriteFile(
        files::Join(t.platform.gameFolder, "zv_data.qrl"),
        gamedata::WriteArchive(IndexLayout::Script, {{"main", gamedata::EncodeScript(source)},
                                                     {"op_b", gamedata::EncodeScript("c\n")}}));
    e.archives.LoadDataArchiveIndex();
    EXPECT_TRUE(e.script.LoadScript("MAIN", 1));
    std::filesystem::create_directories(folder);
    std::string crlf;
    for (int i = 0; i < 20; ++i) crlf += "line" + std::to_string(i) + "\r\n";
    gamedata::WriteFile(folder + "/MAIN.S", Bytes(crlf.begin(), crlf.end()));
    gamedata::WriteFile(folder + "/_CONFIG.S", Bytes{});
    e.dev.sources.ScriptFolder = folder;
    e.dev.sources.ChooseScriptFolder({});
  }
};

TEST_F(DeveloperControlsTest, ScriptEditorOpensOnTheSourceAndRestartsTenLinesEarlier) {
  e.archives.ScriptText.position = 13 * 6;  // the start of line 13 ("lineNN" and a NUL)
  QString shown;
  QSize memo;
  QTimer::singleShot(0, &form3, [&] {
    shown = form3.Memo1->toPlainText();
    memo = form3.Memo1->size();
    EXPECT_FALSE(e.run.InterpreterEnabled());
    form3.Button3->click();
  });
  controls.Button1->click();
  EXPECT_FALSE(form3.isVisible());
  EXPECT_TRUE(shown.startsWith("line0\nline1\n"));
  EXPECT_GE(memo.width(), 673);  // the source is the editor's main pane
  EXPECT_GE(memo.height(), 233);
  EXPECT_EQ(e.archives.ScriptText.position, 3u * 6);
  EXPECT_EQ(e.script.interpreter.FetchNextLine, 1);
  EXPECT_TRUE(e.run.InterpreterEnabled());

  controls.CheckBox3->click();  // "編集有効" off: no editor
  EXPECT_FALSE(controls.Button1->isEnabled());
  EXPECT_EQ(e.dev.DebugIniFile.ReadInt("DBG", "DBG_EDIT_ENA", 1), 0);
}

TEST_F(DeveloperControlsTest, TheEditorsSaveButtonOpensTheSaveDialogWhichWritesTheHistory) {
  bool dialogShown = false;
  QTimer::singleShot(0, &form3, [&] {
    form3.Memo1->setTextCursor(QTextCursor(form3.Memo1->document()->findBlockByNumber(2)));
    form3.Memo1->insertPlainText("!v1=1 ");  // typed into line 2: a variable line
    QTimer::singleShot(0, &form7, [&] {
      dialogShown = form7.isVisible();
      EXPECT_TRUE(form7.CheckBoxes[2]->isChecked());
      form7.Edit1->setText("note");
      emit form7.Edit1->textEdited("note");
      form7.Button1->click();
    });
    form3.Button2->click();
  });
  controls.Button1->click();
  EXPECT_TRUE(dialogShown);
  EXPECT_FALSE(form3.isVisible());
  const auto saved = ReadTextLines(folder + "/MAIN.S");
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 23u);
  EXPECT_EQ((*saved)[2], "!v1=1 line2");
  EXPECT_EQ((*saved)[20], historytexts::kBlockStart);
  EXPECT_TRUE((*saved)[21].ends_with(" note")) << (*saved)[21];
  EXPECT_TRUE(std::filesystem::exists(folder + "/MAIN.BK1"));
}

// Bytes that do not decode read as "?", so the two comment lines look the same in the editor.
TEST_F(DeveloperControlsTest, SavingWritesUntouchedLinesBackByteForByte) {
  const std::string text = "line0\r\n; dup \x82\xA0\xFD\r\n; dup \x82\xA0?\r\nline3\r\n";
  gamedata::WriteFile(folder + "/MAIN.S", Bytes(text.begin(), text.end()));
  QTimer::singleShot(0, &form3, [&] {
    form3.Memo1->setTextCursor(QTextCursor(form3.Memo1->document()->findBlockByNumber(3)));
    form3.Memo1->insertPlainText("x");
    QTimer::singleShot(0, &form7, [&] { form7.Button1->click(); });
    form3.Button2->click();
  });
  controls.Button1->click();
  const auto saved = ReadTextLines(folder + "/MAIN.S");
  ASSERT_TRUE(saved);
  ASSERT_GE(saved->size(), 4u);
  EXPECT_EQ((*saved)[1], "; dup \x82\xA0\xFD");
  EXPECT_EQ((*saved)[2], "; dup \x82\xA0?");
  EXPECT_EQ((*saved)[3], "xline3");
}

// The text carries its bytes: after any edits, a line the author did not touch keeps its bytes
// and a touched one keeps those of the characters not touched; a typed character gets the
// standard bytes. "X\xA0" and "X\xFD" hold bytes that do not decode and read alike with "X?";
// "\xFA\x4A" is the second spelling of the Roman numeral one, whose standard one is "\x87\x54".
TEST_F(DeveloperControlsTest, EveryEditKeepsTheBytesOfWhatTheAuthorDidNotTouch) {
  const std::string a0 = "X\xA0", fd = "X\xFD", q = "X?", one = "; \xFA\x4A";
  using Lines = std::vector<std::string>;
  QPlainTextEdit*& memo = form3.Memo1;
  const auto at = [&](int block) {
    return QTextCursor(memo->document()->findBlockByNumber(block));
  };
  const auto put = [&](QTextCursor cursor) { memo->setTextCursor(cursor); };
  const auto endOf = [&](int block) {
    QTextCursor cursor = at(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    return cursor;
  };
  // Selects lines `from`..`to`-1 with their line ends.
  const auto select = [&](int from, int to) {
    QTextCursor cursor = at(from);
    cursor.setPosition(at(to).position(), QTextCursor::KeepAnchor);
    put(cursor);
  };
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(memo, k, mods);
  };
  const auto type = [&](const char* text) { QTest::keyClicks(memo, QString::fromUtf8(text)); };
  // What a drag of the selection to the start of line `to` (counted after the move) does, in
  // one edit as the widget makes it: the selection goes, and the widget inserts the dragged data
  // where it is dropped.
  const auto drag = [&](int from, int to) {
    select(from, from + 1);
    memo->copy();
    QMimeData data;
    const QMimeData* dragged = QApplication::clipboard()->mimeData();
    for (const QString& format : dragged->formats()) data.setData(format, dragged->data(format));
    QTextCursor move = memo->textCursor();
    move.beginEditBlock();
    move.removeSelectedText();
    const QPoint point = memo->cursorRect(at(to)).center();
    QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &enter);
    QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &drop);
    move.endEditBlock();
  };
  const auto commit = [&](const char* text) {  // what an input method hands over
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(text));
    QApplication::sendEvent(memo, &event);
  };
  const Lines six{"a", a0, fd, q, "b", "c"};
  struct Case {
    const char* what;
    Lines loaded;
    std::function<void()> edit;
    Lines saved;
  };
  const Case cases[] = {
      {"Shift+Return is a line end",
       {"a", "b", one, "c"},
       [&] { put(endOf(0)), key(Qt::Key_Return, Qt::ShiftModifier), type("P"); },
       {"a", "P", "b", one, "c"}},
      {"select all, type, undo",
       {a0, fd, q, "b"},
       [&] {
         key(Qt::Key_A, Qt::ControlModifier), type("z"), key(Qt::Key_Z, Qt::ControlModifier);
         put(endOf(3)), type("2");
       },
       {a0, fd, q, "b2"}},
      {"paste over a selection",
       six,
       [&] {
         select(1, 2), key(Qt::Key_X, Qt::ControlModifier);
         select(1, 2), key(Qt::Key_V, Qt::ControlModifier);
       },
       {"a", a0, q, "b", "c"}},
      {"drag and drop", six, [&] { drag(2, 4); }, {"a", a0, q, "b", fd, "c"}},
      {"a typed line is the text as typed",
       six,
       [&] {
         select(1, 2), key(Qt::Key_Delete), put(endOf(0)), type("X?");
         key(Qt::Key_Left), key(Qt::Key_Left), key(Qt::Key_Return);
       },
       {"a", q, fd, q, "b", "c"}},
      {"typing at the end of a line",
       six,
       [&] { put(endOf(1)), type("!"); },
       {"a", a0 + "!", fd, q, "b", "c"}},
      {"typed and committed characters get the standard bytes",
       {one, "x"},
       [&] { put(endOf(0)), type("y"), put(endOf(1)), commit("Ⅰ"); },
       {one + "y", "x\x87\x54"}},
      {"move two down by cut and paste",
       six,
       [&] { select(1, 3), memo->cut(), put(at(2)), memo->paste(); },
       {"a", q, a0, fd, "b", "c"}},
      {"delete, undo, redo",
       six,
       [&] { select(1, 2), memo->cut(), memo->undo(), memo->redo(); },
       {"a", fd, q, "b", "c"}},
      {"join two, undo", six, [&] { put(at(2)), key(Qt::Key_Backspace), memo->undo(); }, six},
      {"join two", six, [&] { put(at(2)), key(Qt::Key_Backspace); }, {"a", a0 + fd, q, "b", "c"}},
      {"a copy carries the bytes",
       six,
       [&] { select(1, 2), memo->copy(), put(at(0)), memo->paste(); },
       {a0, "a", a0, fd, q, "b", "c"}},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string& line : c.loaded) text += line + "\r\n";
    gamedata::WriteFile(folder + "/MAIN.S", Bytes(text.begin(), text.end()));
    Lines saved;
    int lineCount = 0;
    QTimer::singleShot(0, &form3, [&] {
      c.edit();
      saved = form3.MemoLines();
      lineCount = form3.MemoLineCount();
      form3.reject();
    });
    controls.Button1->click();
    EXPECT_EQ(saved, c.saved) << c.what;
    EXPECT_EQ(lineCount, static_cast<int>(c.saved.size())) << c.what;
  }
}

// Answers the next message box with `answer` once it is up, keeping what it said; `then` runs
// after it (also when no box came).
void AnswerNextBox(QString& said, QMessageBox::StandardButton answer = QMessageBox::Ok,
                   std::function<void()> then = {}) {
  QTimer::singleShot(0, [&said, answer, then] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->button(answer)) {
      said = box->text();
      box->button(answer)->click();
    }
    if (then) QTimer::singleShot(0, then);
  });
}

// What an input method commits into the editor.
void Commit(QWidget* to, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(to, &event);
}

// Characters CP932 has under another spelling are saved in its bytes, committed by an input
// method or pasted alike; a combining sequence is saved as the character it shows.
TEST_F(DeveloperControlsTest, TypedAndPastedCharactersAreSavedInTheirCp932Bytes) {
  const std::pair<const char*, std::string> table[] = {
      {"\u301C", "\x81\x60"}, {"\u2212", "\x81\x7C"},       {"\u2016", "\x81\x61"},
      {"\u00A2", "\x81\x91"}, {"\u00A3", "\x81\x92"},       {"\u00AC", "\x81\xCA"},
      {"\u2014", "\x81\x5C"}, {"\u304B\u3099", "\x82\xAA"},
  };
  QString typed;
  std::string bytes;
  for (const auto& [utf8, cp932] : table) typed += QString::fromUtf8(utf8), bytes += cp932;
  gamedata::WriteFile(folder + "/MAIN.S", Bytes{'a', '\r', '\n', 'b', '\r', '\n'});
  QString asked;
  QTimer::singleShot(0, &form3, [&] {
    QTextCursor end(form3.Memo1->document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    form3.Memo1->setTextCursor(end);
    Commit(form3.Memo1, typed);
    QApplication::clipboard()->setText(typed);
    form3.Memo1->setTextCursor(QTextCursor(form3.Memo1->document()->findBlockByNumber(1)));
    form3.Memo1->paste();
    AnswerNextBox(asked, QMessageBox::No);
    QTimer::singleShot(0, &form7, [&] { form7.Button1->click(); });
    form3.Button2->click();
    if (form3.isVisible()) form3.reject();
  });
  controls.Button1->click();
  EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
  const auto saved = ReadTextLines(folder + "/MAIN.S");
  ASSERT_TRUE(saved);
  ASSERT_GE(saved->size(), 2u);
  EXPECT_EQ((*saved)[0], "a" + bytes);
  EXPECT_EQ((*saved)[1], bytes + "b");
}

// A character CP932 cannot write is named with its line before anything is written: the author
// goes back to the text, or saves without it; the note of the save is checked as well.
TEST_F(DeveloperControlsTest, CharactersCp932CannotWriteAreToldBeforeTheSave) {
  const std::string text = "a\r\nb\r\nc\r\n";
  gamedata::WriteFile(folder + "/MAIN.S", Bytes(text.begin(), text.end()));
  const struct {
    const char* utf8;
    const char* named;
  } table[] = {
      {"\U0001F600", "U+1F600"}, {"\U00020BB7", "U+20BB7"}, {"\uFFFD", "U+FFFD"},
      {"\u00A0", "U+00A0"},      {"e\u0301", "U+0301"},
  };
  QString line0, line2;
  for (const auto& c : table) line0 += QString::fromUtf8(c.utf8);
  line2 = QString::fromUtf8("\u00A0");
  const auto typeInto = [&](int block, const QString& what) {
    QTextCursor end(form3.Memo1->document()->findBlockByNumber(block));
    end.movePosition(QTextCursor::EndOfBlock);
    end.insertText(what);
  };
  QString asked, again, noteTold;
  bool dialogAfterNo = false, openAfterNo = false;
  QTimer::singleShot(0, &form3, [&] {
    typeInto(0, line0);
    typeInto(2, line2);
    QTimer::singleShot(0, &form7, [&] { dialogAfterNo = form7.isVisible(), form7.reject(); });
    AnswerNextBox(asked, QMessageBox::No);
    form3.Button2->click();
    openAfterNo = form3.isVisible();
    AnswerNextBox(again, QMessageBox::Yes, [&] {
      form7.Edit1->setText(QString::fromUtf8("\U0001F642"));
      emit form7.Edit1->textEdited(form7.Edit1->text());
      AnswerNextBox(noteTold);
      form7.Button1->click();
      form7.Edit1->clear();
      emit form7.Edit1->textEdited(QString());
      form7.Button1->click();
    });
    form3.Button2->click();
    if (form3.isVisible()) form3.reject();
  });
  controls.Button1->click();
  EXPECT_FALSE(dialogAfterNo);
  EXPECT_TRUE(openAfterNo);
  for (const auto& c : table) EXPECT_TRUE(asked.contains(c.named)) << c.named;
  EXPECT_TRUE(asked.contains(QString::fromUtf8("1 行目"))) << asked.toStdString();
  EXPECT_TRUE(asked.contains(QString::fromUtf8("3 行目"))) << asked.toStdString();
  EXPECT_FALSE(asked.contains(QString::fromUtf8("2 行目"))) << asked.toStdString();
  EXPECT_EQ(again, asked);
  EXPECT_TRUE(noteTold.contains("U+1F642")) << noteTold.toStdString();
  const auto saved = ReadTextLines(folder + "/MAIN.S");
  ASSERT_TRUE(saved);
  ASSERT_GE(saved->size(), 4u);
  EXPECT_EQ((*saved)[0], "ae");  // saved without them, as the author chose
  EXPECT_EQ((*saved)[2], "c");
  EXPECT_EQ((*saved)[3], historytexts::kBlockStart);
}

// Escape asks before it throws away unsaved edits; with none, it closes as before.
TEST_F(DeveloperControlsTest, EscapeAsksBeforeItDiscardsUnsavedEdits) {
  QString asked, askedAgain, askedUnedited = "none";
  bool openAfterNo = false, closedAfterYes = false, closedUnedited = false;
  QTimer::singleShot(0, &form3, [&] {
    form3.Memo1->insertPlainText("typed ");
    AnswerNextBox(asked, QMessageBox::No);
    QTest::keyClick(form3.Memo1, Qt::Key_Escape);
    openAfterNo = form3.isVisible();
    AnswerNextBox(askedAgain, QMessageBox::Yes);
    QTest::keyClick(form3.Memo1, Qt::Key_Escape);
    closedAfterYes = !form3.isVisible();
    if (form3.isVisible()) form3.reject();
  });
  controls.Button1->click();
  QTimer::singleShot(0, &form3, [&] {
    askedUnedited.clear();
    AnswerNextBox(askedUnedited, QMessageBox::No);
    QTest::keyClick(form3.Memo1, Qt::Key_Escape);
    closedUnedited = !form3.isVisible();
    if (form3.isVisible()) form3.reject();
  });
  controls.Button1->click();
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_TRUE(openAfterNo);
  EXPECT_FALSE(askedAgain.isEmpty());
  EXPECT_TRUE(closedAfterYes);
  EXPECT_TRUE(askedUnedited.isEmpty());
  EXPECT_TRUE(closedUnedited);
  const auto source = ReadTextLines(folder + "/MAIN.S");
  ASSERT_TRUE(source);
  EXPECT_EQ((*source)[0], "line0");
}

// Backspace and Delete take the whole character kept in its second spelling, never only the
// invisible selector after it, and the caret does not stop between the two.
TEST_F(DeveloperControlsTest, BackspaceAndDeleteRemoveTheWholeCharacterOfASecondSpelling) {
  const std::string text = "; \xFA\x4A\r\n\xFA\x4A;\r\n";
  gamedata::WriteFile(folder + "/MAIN.S", Bytes(text.begin(), text.end()));
  std::vector<std::string> lines;
  int afterLeft = -1;
  QString composer;
  QTimer::singleShot(0, &form3, [&] {
    QPlainTextEdit* memo = form3.Memo1;
    QTextCursor cursor(memo->document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Left);
    afterLeft = memo->textCursor().positionInBlock();
    QTest::keyClick(memo, Qt::Key_Right);
    QTest::keyClick(memo, Qt::Key_Backspace);
    memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(1)));
    QTest::keyClick(memo, Qt::Key_Delete);
    lines = form3.MemoLines();
    QLineEdit* edit = form3.ComposerEdits[0];
    edit->setText(QString::fromUtf8("A\u2160\uFE00"));
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    composer = edit->text();
    form3.reject();
  });
  controls.Button1->click();
  EXPECT_EQ(afterLeft, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"; ", ";"}));
  EXPECT_EQ(composer, "A");
}

TEST_F(DeveloperControlsTest, ASaveThatFailsKeepsTheEditorOpenWithTheEditedText) {
  std::filesystem::create_directory(folder + "/MAIN.S.new");  // the new text cannot be written
  QString warning, kept;
  bool stillOpen = false;
  QTimer::singleShot(0, &form3, [&] {
    form3.Memo1->setTextCursor(QTextCursor(form3.Memo1->document()->findBlockByNumber(2)));
    form3.Memo1->insertPlainText("edited ");
    QTimer::singleShot(0, &form7, [&] {
      QTimer::singleShot(0, [&] {  // the message over the dialog
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          warning = box->text();
          box->reject();
        }
      });
      form7.Button1->click();  // "保存": fails, the dialog stays
      form7.Button2->click();  // "キャンセル"
    });
    form3.Button2->click();
    stillOpen = form3.isVisible();
    kept = form3.Memo1->document()->findBlockByNumber(2).text();
    form3.reject();
  });
  controls.Button1->click();
  EXPECT_FALSE(warning.isEmpty());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(kept, "edited line2");
  const auto source = ReadTextLines(folder + "/MAIN.S");
  ASSERT_TRUE(source);
  EXPECT_EQ((*source)[2], "line2");
}

// The editor says why it shows no source or refuses a save, in the author's terms.
TEST_F(DeveloperControlsTest, TheEditorSaysWhyThereIsNoSourceOrNoSave) {
  ASSERT_TRUE(e.script.LoadScript("OP_B", 1));  // running, with no source in the folder
  QString notice;
  bool saveEnabled = true;
  QTimer::singleShot(0, &form3, [&] {
    notice = form3.Label4->isVisible() ? form3.Label4->text() : QString();
    saveEnabled = form3.Button2->isEnabled();
    form3.reject();
  });
  controls.Button1->click();
  EXPECT_TRUE(notice.contains("OP_B")) << notice.toStdString();
  EXPECT_FALSE(saveEnabled);

  ASSERT_TRUE(e.script.LoadScript("MAIN", 1));
  QString warning;
  QTimer::singleShot(0, &form3, [&] {
    EXPECT_FALSE(form3.Label4->isVisible());
    std::filesystem::remove(folder + "/MAIN.S");
    std::filesystem::create_directory(folder + "/MAIN.S");  // the source became a folder
    form3.Memo1->insertPlainText("x");
    QTimer::singleShot(0, &form7, [&] {
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          warning = box->text();
          box->reject();
        }
      });
      form7.Button1->click();
      form7.Button2->click();
    });
    form3.Button2->click();
    form3.reject();
  });
  controls.Button1->click();
  EXPECT_TRUE(warning.contains(QString::fromUtf8("MAIN.S がフォルダ"))) << warning.toStdString();
}

// A source that is a link to no plain file of the folder is named for what it is: one that
// leads to a folder inside the folder is not said to lead outside it or to nothing.
TEST_F(DeveloperControlsTest, ALinkedSourceThatIsNoFileIsNamedForWhatItIs) {
  std::filesystem::create_directory(folder + "/sub");
  std::filesystem::remove(folder + "/MAIN.S");
  std::filesystem::create_symlink("sub", folder + "/MAIN.S");
  e.dev.sources.ChooseScriptFolder({});
  QString notice;
  QTimer::singleShot(0, &form3, [&] {
    notice = form3.Label4->isVisible() ? form3.Label4->text() : QString();
    form3.reject();
  });
  controls.Button1->click();
  EXPECT_TRUE(notice.contains(QString::fromUtf8("ふつうのファイル"))) << notice.toStdString();
  EXPECT_FALSE(notice.contains(QString::fromUtf8("外か"))) << notice.toStdString();
}

// What the save dialog says when the source or the log could not be written names the reason.
TEST_F(DeveloperControlsTest, TheSaveDialogSaysWhyTheSourceOrTheLogWasNotWritten) {
  const std::string log = folder + "/_EDITLOG.TXT";
  struct Case {
    const char* what;
    std::function<void()> make;
    QString said;
  };
  const Case cases[] = {
      {"a read-only log",
       [&] {
         gamedata::WriteFile(log, Bytes{'l'});
         std::filesystem::permissions(log, std::filesystem::perms::owner_read);
       },
       QString::fromUtf8("_EDITLOG.TXT は読み取り専用なので")},
      {"a log that is a folder", [&] { std::filesystem::create_directory(log); },
       QString::fromUtf8("_EDITLOG.TXT がふつうのファイルではない")},
      {"a source that cannot be written",
       [&] {  // the new text's temporary name is taken
         std::filesystem::create_directory(
             files::TempNameFor(folder + "/MAIN.S.new", static_cast<long>(getpid())));
       },
       QString::fromUtf8("MAIN.S を保存できませんでした（%1）。").arg(std::strerror(EEXIST))},
      {"a source with a second name and no generation free for its backup",
       [&] {  // written in place, so the old text must first be the newest backup
         std::filesystem::remove_all(
             files::TempNameFor(folder + "/MAIN.S.new", static_cast<long>(getpid())));
         std::filesystem::create_hard_link(folder + "/MAIN.S", folder + "/other.txt");
         for (int n = 1; n <= 5; ++n)
           gamedata::WriteFile(folder + "/MAIN.BK" + std::to_string(n), Bytes{'b'});
         for (const char* kept : {"/MAIN.BK1", "/MAIN.BK5"})
           std::filesystem::permissions(folder + kept, std::filesystem::perms::owner_read);
       },
       QString::fromUtf8("MAIN.BK1 は読み取り専用で")},
  };
  for (const Case& c : cases) {
    c.make();
    QString said;
    QTimer::singleShot(0, &form3, [&] {
      form3.Memo1->insertPlainText("x");
      QTimer::singleShot(0, &form7, [&] {
        QTimer::singleShot(0, [&] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
          }
        });
        form7.Button1->click();
        if (form7.isVisible()) form7.Button2->click();
      });
      form3.Button2->click();
      if (form3.isVisible()) form3.reject();
    });
    controls.Button1->click();
    EXPECT_TRUE(said.contains(c.said)) << c.what << ": " << said.toStdString();
    std::filesystem::remove_all(log);
  }
}

// A source another program saved while the editor had it open: the author is asked, and
// reloads (the editor shows the file and nothing is written), cancels (the edit stays in the
// editor) or overwrites (the other text becomes the newest backup).
TEST_F(DeveloperControlsTest, ASourceChangedOnDiskAsksTheAuthorBeforeAnythingIsWritten) {
  const std::string path = folder + "/MAIN.S";
  struct Case {
    const char* choice;
    bool editorOpen;
    const char* editorLine1;  // what the editor holds after the choice
    const char* savedLine1;   // what the source holds
  };
  const Case cases[] = {
      {"読み直す", true, "line1A", "line1A"},
      {"キャンセル", true, "line1B", "line1A"},
      {"上書き", false, nullptr, "line1B"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line" + std::to_string(i) + "\r\n";
    gamedata::WriteFile(path, Bytes(text.begin(), text.end()));
    std::filesystem::remove(folder + "/MAIN.BK1");
    QString asked, editorLine;
    bool editorOpen = false;
    QTimer::singleShot(0, &form3, [&] {
      QTextCursor at(form3.Memo1->document()->findBlockByNumber(1));
      at.movePosition(QTextCursor::EndOfBlock);
      form3.Memo1->setTextCursor(at);
      form3.Memo1->insertPlainText("B");
      // Another editor saves its own edit of that line meanwhile.
      std::string theirs = text;
      theirs.insert(theirs.find("line1") + 5, "A");
      gamedata::WriteFile(path, Bytes(theirs.begin(), theirs.end()));
      QTimer::singleShot(0, &form7, [&] {
        QTimer::singleShot(0, [&] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            for (QAbstractButton* button : box->buttons())
              if (button->text() == QString::fromUtf8(c.choice)) button->click();
          }
        });
        form7.Button1->click();
        if (form7.isVisible()) form7.Button2->click();
      });
      form3.Button2->click();
      editorOpen = form3.isVisible();
      editorLine = form3.Memo1->document()->findBlockByNumber(1).text();
      if (form3.isVisible()) form3.reject();
    });
    controls.Button1->click();
    SCOPED_TRACE(c.choice);
    EXPECT_TRUE(asked.contains(QString::fromUtf8("MAIN.S はエディタで開いた後に")))
        << asked.toStdString();
    EXPECT_EQ(editorOpen, c.editorOpen);
    if (c.editorLine1) {
      EXPECT_EQ(editorLine, QString::fromUtf8(c.editorLine1));
    }
    EXPECT_EQ(ReadTextLines(path)->at(1), c.savedLine1);
    if (!c.editorOpen) {
      EXPECT_EQ(ReadTextLines(folder + "/MAIN.BK1")->at(1), "line1A");
    }
  }
}

// On a small screen the editor can be made small with its buttons in reach, and it keeps the
// size the author gave it through a search and the next opening.
TEST_F(DeveloperControlsTest, TheEditorFitsASmallScreenAndKeepsTheSizeItWasGiven) {
  EXPECT_LE(form3.minimumSizeHint().width(), 1000);
  EXPECT_LE(form3.minimumSizeHint().height(), 600);
  e.archives.PictureArchiveIndexes[1].names = {"AYA_SMILE", "AYA_CRY"};
  const QSize given(900, 520);
  QSize searched, reopened;
  bool buttonsInside = false;
  QTimer::singleShot(0, &form3, [&] {
    form3.resize(given);
    QApplication::processEvents();
    form3.SlotEdits[0]->setText("AYA");
    form3.SlotRadios[0]->click();  // a search, with its progress bar
    QApplication::processEvents();
    searched = form3.size();
    buttonsInside = form3.rect().contains(form3.Button4->geometry()) &&
                    form3.rect().contains(form3.Button2->geometry());
    form3.reject();
  });
  controls.Button1->click();
  QTimer::singleShot(0, &form3, [&] {
    reopened = form3.size();
    form3.reject();
  });
  controls.Button1->click();
  EXPECT_EQ(searched, given);
  EXPECT_EQ(reopened, given);
  EXPECT_TRUE(buttonsInside);
}

// The screen here is smaller than the forms: their title bars at least must lie on it.
TEST_F(DeveloperControlsTest, FormsOpenOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  form4.ShowEditor();  // in the top left corner, frame and all
  EXPECT_EQ(form4.frameGeometry().topLeft(), area.topLeft());
  form4.close();

  e.dev.DebugIniFile.WriteInt("DBG", "WinLeft", 5000);  // stored on a larger screen
  e.dev.DebugIniFile.WriteInt("DBG", "WinTop", 4000);
  QRect editor;
  QTimer::singleShot(0, &form3, [&] {
    editor = form3.frameGeometry();
    form3.reject();
  });
  controls.Button1->click();
  EXPECT_TRUE(area.contains(editor.topLeft())) << editor.x() << "," << editor.y();

  QtEventPump pump;
  TForm1 form1(e, pump);
  form1.ShowDeveloperControls(*new DeveloperControls(e, form3, form4, form5, &form1));
  form1.FormCreate({});
  form1.show();
  const QRect main = form1.frameGeometry();
  EXPECT_TRUE(area.contains(main.topLeft())) << main.x() << "," << main.y();
}

TEST_F(DeveloperControlsTest, FlagEditorSelectorAndWatchListWorkFromTheControls) {
  controls.Button2->click();
  EXPECT_TRUE(form4.isVisible());
  form4.close();

  QTimer::singleShot(0, &form5, [&] {
    form5.ListBox1->setCurrentRow(1);  // OP_B
    form5.Button1->click();
  });
  controls.Button3->click();
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "OP_B");

  e.script.vars.V(7) = 99;
  controls.Edit1->setText("v007");
  controls.Button4->click();
  controls.CheckBox1->click();
  e.run.TimerTicks = 32;
  e.dev.RefreshWatchList();
  controls.ShowWatchList();
  ASSERT_EQ(controls.ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(controls.ListView1->topLevelItem(0)->text(0), "V007");
  EXPECT_EQ(controls.ListView1->topLevelItem(0)->text(1), "99");
  controls.CheckBox2->click();
  EXPECT_TRUE(e.script.interpreter.TraceMode);
}

// As the program starts it: keys go to the game, so Return turns the first page.
TEST_F(DeveloperControlsTest, DeveloperModeStartsWithThePictureFocused) {
  QtEventPump pump;
  TForm1 form1(e, pump);
  form1.ShowDeveloperControls(*new DeveloperControls(e, form3, form4, form5, &form1));
  form1.FormCreate({});
  form1.show();
  QApplication::setActiveWindow(&form1);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form1.PB());
}

TEST_F(DeveloperControlsTest, DeveloperModeShowsTheControlsOnTheMainWindowAndTakesDrops) {
  QtEventPump pump;
  TForm1 form1(e, pump);
  form1.show();
  const QSize before = form1.size();
  auto* controls = new DeveloperControls(e, form3, form4, form5, &form1);
  form1.ShowDeveloperControls(*controls);
  EXPECT_EQ(form1.PB()->size(), QSize(800, 600));
  EXPECT_GT(form1.width(), before.width());
  // A 1024x768 screen holds it with a title bar and the menu.
  EXPECT_LE(form1.width(), 1000);
  EXPECT_LE(form1.height(), 700);
  EXPECT_TRUE(controls->isVisible());

  // Typing into the watch box is text, not a game key: not even Shift (auto mode) or Ctrl
  // (skipping), which the box itself leaves alone. Keys go to the game again with the picture.
  const auto press = [](QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods, QString text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &up);
  };
  controls->Edit1->setFocus();
  press(controls->Edit1, Qt::Key_S, Qt::NoModifier, "s");
  press(controls->Edit1, Qt::Key_Shift, Qt::ShiftModifier);
  press(controls->Edit1, Qt::Key_V, Qt::ShiftModifier, "V");
  press(controls->Edit1, Qt::Key_Control, Qt::ControlModifier);
  press(controls->Edit1, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(controls->Edit1->text(), "sV ");
  EXPECT_EQ(e.script.AutoLevel(), 0);
  EXPECT_FALSE(e.run.Skipping());
  form1.PB()->setFocus();
  press(form1.PB(), Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_NE(e.script.AutoLevel(), 0);

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/home/dev/src/op_b.s"), QUrl::fromLocalFile("/x/MAIN.S")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form1, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form1, &drop);
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "OP_B");  // the first file only
}

}  // namespace
}  // namespace qrl::test
