#pragma once
// The script save dialog: the edit kinds, the history lines to be written and a note; saving
// writes the source with its history block, its backups and the folder's edit log.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "devtools/ScriptSave.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qrl {

class Engine;

class TForm7 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm7(Engine& engine, QWidget* parent = nullptr);

  // Shown modally over the editor with its lines; true when the source was saved.
  bool ShowSave(const std::vector<std::string>& editorLines, QWidget& editor);
  void FormShow(QWidget& editor);
  void CategoryClick();  // CheckBox1Click..CheckBox6Click
  void Edit1Change();
  void Button1Click();  // "保存"
  // The author chose to read the source again when it had changed on disk: the dialog closed
  // without saving.
  bool ReloadAsked() const { return reloadAsked_; }

  ScriptSave save;
  std::array<QCheckBox*, 6> CheckBoxes;  // CheckBox1..CheckBox6
  QPlainTextEdit* Memo1;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;

 private:
  void ShowFirstLine();
  // What the author is told when the save refuses, and when the edit log got no line.
  QString RefusalMessage(ScriptSave::Result result) const;
  QString LogLineMessage() const;
  // The source changed on disk since the editor read it: what the author wants done.
  enum class OnChange { Reload, Overwrite, Cancel };
  OnChange AskChangedOnDisk();
  // Its text cannot be kept as a backup: whether to write over it all the same.
  bool AskOverwriteUnkept();
  // Why the newest backup cannot be made.
  QString HeldReason() const;
  static QString FileName(const std::string& path);

  std::vector<std::string> editorLines_;
  bool reloadAsked_ = false;
};

}  // namespace qrl
