#pragma once
// The script editor: the running script's source, the picture finder, the line composer and
// the scene preview. Everything it decides is in ScriptEditor and PictureFinder.
#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qrl {

class Engine;
class PictureFinder;
class ScriptEditor;
class TForm7;
enum class ComposerSlot;

class TForm3 final : public QDialog {
  Q_OBJECT
 public:
  TForm3(Engine& engine, TForm7& form7, QWidget* parent = nullptr);

  // Shown modally with the script position; returns the position to go on from (the same
  // one unless "10行前からスタート" was used).
  int32_t ShowEditor(int32_t tag);
  void FormShow();

  void SlotClick(int slot);  // RadioButton1Click..RadioButton8Click
  void Button6Click();       // "検索"
  void SearchPictures();
  void ComposerClick(ComposerSlot slot);  // RadioButton9Click..RadioButton15Click
  void Button1Click();                    // "→": store the search
  void ListBox1DblClick();
  void Button7Click();  // "Del"
  void Button5Click();  // "埋め込み"
  void Button2Click();  // "保存"
  void Button3Click();  // "10行前からスタート"
  void Button4Click();  // "閉じる"
  void Memo1Change();
  void PreviewScene();

  // The memo's lines as CP932; a final line end adds no empty line.
  std::vector<std::string> MemoLines() const;
  int MemoLineCount() const;

  std::array<QLineEdit*, 8> SlotEdits;      // Edit1..Edit8
  std::array<QRadioButton*, 8> SlotRadios;  // RadioButton1..RadioButton8
  QButtonGroup* RadioGroup1;                // AND, OR, NOT
  QLineEdit* Edit18;                        // the second word
  QPushButton* Button6;
  QSpinBox* CSpinEdit1;  // trim start
  QSpinBox* CSpinEdit2;  // trim size
  QListWidget* ListBox1;
  QLineEdit* Edit9;
  QPushButton* Button1;
  QPushButton* Button7;
  QLabel* Label4;  // what the editor has to say about the source (none: hidden)
  QPlainTextEdit* Memo1;
  QSpinBox* CSpinEdit3;                         // font size
  std::array<QRadioButton*, 7> ComposerRadios;  // RadioButton9..RadioButton15
  std::array<QLineEdit*, 7> ComposerEdits;      // Edit11..Edit16, Edit19
  QLineEdit* Edit17;
  QPushButton* Button5;
  QLineEdit* Edit10;  // the script folder
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QProgressBar* ProgressBar1;
  QWidget* Image1;  // the thumbnails
  QWidget* Image2;  // the scene preview

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  [[nodiscard]] std::optional<std::vector<std::string>> LinesToSave();
  void ShowComposer();
  void ShowFilters();
  // The source's text in Memo1, unmodified, with what the editor found for it.
  void ShowSource();
  void ShowSourceNotice();

  Engine& engine_;
  ScriptEditor& editor_;
  PictureFinder& finder_;
  TForm7& form7_;
  Bitmap preview_{289, 225};
  bool memoFlag_ = false;  // set while the text is changed by the editor itself
};

}  // namespace qrl
