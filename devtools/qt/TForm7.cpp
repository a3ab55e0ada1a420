/*
 * Lets the author complete a save of the editor's lines and reports how it went. ShowSave keeps a
 * copy of the lines, FormShow fills the widgets from the ScriptSave object, and the boxes and the
 * note then feed back into it and rebuild the first history line. Button1Click takes the history
 * text over and saves, asking before each stronger attempt when the source changed on disk. A
 * refused save leaves the dialog open with the author's input intact.
 */
#include "devtools/qt/TForm7.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/EditTextKeys.h"
#include "platform/qt/TypedText.h"

namespace qrl {

namespace {

// The history lines and the note carry their bytes, as the editor's text does.
QString FromCp932(std::string_view text) {
  return QString::fromStdString(Cp932ToEditText(text));
}

// The system's reason in brackets, or nothing when it gave none.
QString Reason(const std::string& problem) {
  // Callers splice this into a sentence, so an empty problem must leave no empty brackets behind.
  return problem.empty() ? QString()
                         : QString::fromUtf8("（%1）").arg(QString::fromStdString(problem));
}

}  // namespace

TForm7::TForm7(Engine& engine, QWidget* parent) : QDialog(parent), save(engine) {
  setWindowTitle(QString::fromUtf8("保存"));
  setModal(true);
  resize(498, 279);
  auto* group = new QGroupBox(QString::fromUtf8("今回の編集内容"), this);
  auto* boxes = new QVBoxLayout(group);
  // The order is that of the category bits: caption i labels bit i in FormShow and CategoryClick.
  // There must be one caption for each entry of CheckBoxes.
  const char* captions[] = {"絵", "コマンド", "変数", "文章", "分岐等", "その他"};
  for (size_t i = 0; i < CheckBoxes.size(); ++i) {
    CheckBoxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), group);
    boxes->addWidget(CheckBoxes[i]);
    // clicked, unlike toggled, stays silent on setChecked, so FormShow can set the boxes without
    // rebuilding the history line.
    connect(CheckBoxes[i], &QCheckBox::clicked, this, &TForm7::CategoryClick);
  }
  Memo1 = new QPlainTextEdit(this);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Edit1 = new QLineEdit(this);
  Button1 = new QPushButton(QString::fromUtf8("保存"), this);
  Button2 = new QPushButton(QString::fromUtf8("キャンセル"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(group);
  top->addWidget(Memo1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Edit1, 1);
  bottom->addWidget(Button1);
  bottom->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);

  DeleteWholeCharacters(*Memo1);
  DeleteWholeCharacters(*Edit1);
  connect(Edit1, &QLineEdit::textEdited, this, &TForm7::Edit1Change);
  connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TForm7::ShowSave(const std::vector<std::string>& editorLines, QWidget& editor) {
  editorLines_ = editorLines;
  // The dialog can be shown again, so an earlier answer must not linger in ReloadAsked.
  reloadAsked_ = false;
  FormShow(editor);
  return exec() == QDialog::Accepted;
}

void TForm7::FormShow(QWidget& editor) {
  PlaceForm(*this, CentredOn(editor, *this));
  // Comes before the widgets are filled, because they are read from the Note, Categories and Memo1
  // of the same object.
  save.Show(editorLines_);
  Edit1->setText(FromCp932(save.Note));
  for (size_t i = 0; i < CheckBoxes.size(); ++i)
    CheckBoxes[i]->setChecked((save.Categories >> i) & 1);
  QString text;
  // Each line gets its own line end, so a filled memo ends in an empty last block.
  for (const std::string& line : save.Memo1) text += FromCp932(line) + '\n';
  Memo1->setPlainText(text);
}

// Only the first line is rebuilt; the author's changes to the others stay.
void TForm7::ShowFirstLine() {
  // When the author has emptied the memo, no history line is put back.
  if (Memo1->document()->isEmpty()) return;
  QTextCursor cursor(Memo1->document()->firstBlock());
  // The selection stops short of the block's end mark, so insertText replaces the first line's
  // text without joining it to the second.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(FromCp932(save.BuildHistoryLine()));
}

// The bits are gathered afresh from all the boxes, so it does not matter which one was clicked:
// the first and third ticked give 1 | 4 = 5.
void TForm7::CategoryClick() {
  int32_t bits = 0;
  for (size_t i = 0; i < CheckBoxes.size(); ++i)
    if (CheckBoxes[i]->isChecked()) bits |= 1 << i;
  save.SetCategories(bits);
  ShowFirstLine();
}

// A character CP932 cannot write is left out of the history line here, and named at "保存".
void TForm7::Edit1Change() {
  save.SetNote(TypedToCp932(Edit1->text(), EditMarks::Carried).bytes);
  ShowFirstLine();
}

void TForm7::Button1Click() {
  // The note and the history lines are written as the author typed them, or not at all.
  const QStringList lines = ShownLines(*Memo1->document());
  // Only checks the note; the bytes to be saved were already handed over by Edit1Change.
  if (!TypedCp932OrTell(this, Edit1->text(), EditMarks::Carried)) return;
  std::optional<std::vector<std::string>> history =
      TypedCp932OrTell(this, lines, EditMarks::Carried);
  // Leaves before save.Memo1 is touched, so a history that cannot be converted changes nothing.
  if (!history) return;
  save.Memo1 = std::move(*history);
  // The first attempt passes no permission to overwrite. Each later one needs an answer from the
  // author: ChangedOnDisk leads to Overwrite, and BackupHeld after that leads to OverwriteUnkept.
  ScriptSave::Result result = save.Save(editorLines_);
  if (result == ScriptSave::Result::ChangedOnDisk) {
    switch (AskChangedOnDisk()) {
      case OnChange::Reload:
        // reject() makes ShowSave return false, just as a cancel does; this flag is how the caller
        // tells the two apart.
        reloadAsked_ = true;
        reject();
        return;
      case OnChange::Overwrite:
        result = save.Save(editorLines_, ScriptSave::IfChanged::Overwrite);
        if (result == ScriptSave::Result::BackupHeld) {
          // Declining returns to the open dialog, with the lines and the note still there.
          if (!AskOverwriteUnkept()) return;
          result = save.Save(editorLines_, ScriptSave::IfChanged::OverwriteUnkept);
        }
        // The result of the forced save goes through the same checks below, so its failure is
        // reported like that of a first attempt.
        break;
      case OnChange::Cancel:
        return;
    }
  }
  if (result == ScriptSave::Result::Saved) {
    // The source is already saved here, so a missing edit log line earns a warning but the dialog
    // still closes as accepted.
    if (save.LastLogLine != ScriptSave::LogLine::Written)
      QMessageBox::warning(this, windowTitle(), LogLineMessage());
    accept();
    return;
  }
  QMessageBox::warning(this, windowTitle(), RefusalMessage(result));
}

// The other program's text is not lost by an overwrite: it becomes the newest backup.
TForm7::OnChange TForm7::AskChangedOnDisk() {
  const QString name =
      QString::fromStdString(std::filesystem::path(save.SourcePath()).filename().string());
  // One arg call is enough for the name, since it replaces every %1 in the text.
  QMessageBox box(
      QMessageBox::Warning, windowTitle(),
      QString::fromUtf8("%1 はエディタで開いた後にほかで書き換えられています。\n"
                        "読み直す: いまの %1 を読み込みます (ここでの編集は捨てます)。\n"
                        "上書き: ここでの内容で保存します "
                        "(ほかでの変更はバックアップ BK1 に残ります)。\n"
                        "キャンセル: 保存せずに戻ります。")
          .arg(name),
      QMessageBox::NoButton, this);
  QPushButton* reload = box.addButton(QString::fromUtf8("読み直す"), QMessageBox::AcceptRole);
  QPushButton* overwrite = box.addButton(QString::fromUtf8("上書き"), QMessageBox::DestructiveRole);
  box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
  box.exec();
  if (box.clickedButton() == reload) return OnChange::Reload;
  if (box.clickedButton() == overwrite) return OnChange::Overwrite;
  // Whatever is neither of the two buttons counts as a cancel, including Esc and closing the box.
  return OnChange::Cancel;
}

QString TForm7::FileName(const std::string& path) {
  return QString::fromStdString(std::filesystem::path(path).filename().string());
}

// The other program's text cannot be the newest backup: nothing is written unless the author
// lets it go.
bool TForm7::AskOverwriteUnkept() {
  // The two-argument arg fills %1 and %2 in one pass, so a percent sign and digit in the file name
  // are not taken for a place to fill.
  QMessageBox box(QMessageBox::Warning, windowTitle(),
                  QString::fromUtf8("いまの %1 (ほかでの変更) をバックアップに残せません。%2\n"
                                    "上書きすると、ほかでの変更はどこにも残りません。")
                      .arg(FileName(save.SourcePath()), HeldReason()),
                  QMessageBox::NoButton, this);
  QPushButton* overwrite =
      box.addButton(QString::fromUtf8("残さずに上書き"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
  // Return must not destroy the other program's text, so the harmless button is the default.
  box.setDefaultButton(cancel);
  box.exec();
  return box.clickedButton() == overwrite;
}

// The wording fits only a BackupHeld result, and both callers use it only after Save has returned
// that.
QString TForm7::HeldReason() const {
  return QString::fromUtf8(
             "%1 は読み取り専用で、BK2 から BK5 にも空きがありません "
             "(読み取り専用の BK5 は消しません)。")
      .arg(FileName(save.NewestBackupPath()));
}

QString TForm7::RefusalMessage(ScriptSave::Result result) const {
  const QString name =
      QString::fromStdString(std::filesystem::path(save.SourcePath()).filename().string());
  using enum ScriptSave::Result;
  // There is no default, so a compiler that checks enum switches can point out a new result
  // without a text. Saved yields an empty string; Button1Click does not ask for it.
  switch (result) {
    case Saved:
      break;
    case NoSource:
      return QString::fromUtf8("このスクリプトのソースがありません。");
    case OutsideFolder:
      return QString::fromUtf8("スクリプトフォルダの外のファイルには保存しません。");
    case SourceMissing:
      return QString::fromUtf8("%1 がなくなっているので保存しません。").arg(name);
    case SourceIsFolder:
      return QString::fromUtf8("%1 がフォルダになっているので保存しません。").arg(name);
    case SourceNotPlain:
      return QString::fromUtf8("%1 がふつうのファイルではない (FIFO などの) ので保存しません。")
          .arg(name);
    case ReadOnly:
      return QString::fromUtf8("%1 は読み取り専用なので保存しません。").arg(name);
    case StagedLeftover:
      return QString::fromUtf8(
                 "終わらなかった保存の %1.new が残っているので保存しません。"
                 "中身を確かめて、消すか名前を変えてから保存してください。")
          .arg(name);
    // Button1Click answers a first ChangedOnDisk with its question, so this text appears only when
    // an overwriting attempt returns it again.
    case ChangedOnDisk:
      return QString::fromUtf8(
                 "%1 はエディタで開いた後にほかで書き換えられているので保存しません。")
          .arg(name);
    case BackupHeld:
      return QString::fromUtf8("%1 のいまの内容をバックアップに残せないので保存しません。%2")
          .arg(name, HeldReason());
    case WriteFailed:
      return QString::fromUtf8("%1 を保存できませんでした%2。")
          .arg(name, Reason(save.WriteProblem));
  }
  return {};
}

// Used only after a successful save, so each text first says that the source was saved. Only the
// unreadable and unwritten cases include the system's reason.
QString TForm7::LogLineMessage() const {
  const QString why = Reason(save.LogProblem);
  switch (save.LastLogLine) {
    case ScriptSave::LogLine::Written:
      break;
    case ScriptSave::LogLine::NotPlain:
      return QString::fromUtf8(
          "保存しました。ただし _EDITLOG.TXT がふつうのファイルではない (フォルダ、リンク、"
          "FIFO などの) ので、編集履歴の行は書きませんでした。");
    case ScriptSave::LogLine::ReadOnly:
      return QString::fromUtf8(
          "保存しました。ただし _EDITLOG.TXT "
          "は読み取り専用なので、編集履歴の行は書きませんでした。");
    case ScriptSave::LogLine::TooLarge:
      return QString::fromUtf8(
          "保存しました。ただし _EDITLOG.TXT が大きすぎて (16 MB を超えて) 読めないので、"
          "編集履歴の行は書きませんでした。");
    case ScriptSave::LogLine::Unreadable:
      return QString::fromUtf8(
                 "保存しました。ただし _EDITLOG.TXT を読めない%1ので、"
                 "編集履歴の行は書きませんでした。")
          .arg(why);
    case ScriptSave::LogLine::NotWritten:
      return QString::fromUtf8(
                 "保存しました。ただし _EDITLOG.TXT に書けない%1ので、"
                 "編集履歴の行は書きませんでした。")
          .arg(why);
  }
  return {};
}

}  // namespace qrl
