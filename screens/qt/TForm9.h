#pragma once
// The save and load slots dialog: lists the slot files with date, title and comment, saves
// to or loads from a row, writes a slot's comment and deletes a slot file.
#include <QDialog>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "screens/Screens.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace qrl {

class Engine;

class TForm9 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm9(Engine& engine, QWidget* parent = nullptr);

  // Shown modally through the window host by OpenSaveLoadDialog (1 save, 0 load).
  void ShowSlotDialog(int mode);

  void ShowSlotPreview();
  void WriteSlotComment(int slot, const std::string& comment);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void ListView1Click();
  void ListView1DblClick();
  void ListView1ColumnClick(int column);
  // < 0, 0, > 0 as item 1 sorts before, with or after item 2 by the clicked column.
  int ListView1Compare(int item1, int item2) const;

  // Mode: 1 save, 0 load.
  int Tag = 0;
  // Kept for the program's lifetime.
  int SlotListRow = 0;
  int SlotSortColumn = 0;
  int SlotSortState = -1;

  QLabel* Label1;           // the dialog's heading
  QTableWidget* ListView1;  // the slots: a click shows the preview, a double click saves/loads
  QPushButton* Button1;     // saves to or loads from the chosen slot
  QPushButton* Button2;     // deletes the chosen slot's file
  QPushButton* Button3;     // writes the comment of Edit1 to the chosen slot
  QLineEdit* Edit1;         // the comment to write (up to 15 full-width characters)
  QPushButton* Button4;     // closes the dialog
  QLabel* Image1;           // the chosen slot's thumbnail (hidden)
  QPlainTextEdit* Memo1;    // the chosen slot's page text (hidden)

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One row: the slot and its four texts as CP932 bytes (caption, date, title, comment).
  struct SlotRow {
    int slot = 0;
    std::array<std::string, 4> cells;
  };
  void FormShow();
  void FitColumns();
  void FillRows();
  void ShowRows();
  int SelectedRow() const;
  [[nodiscard]] bool RowIsEmpty(int row) const;
  // Edit1's text cut to the comment field, shown as it will be stored; nothing when it holds a
  // character CP932 cannot write (the player is told).
  [[nodiscard]] std::optional<std::string> SlotComment();
  // The comment the preview put into Edit1, as stored and as shown: left as it is, it keeps its
  // bytes (a byte that does not decode shows as '?').
  std::string shownComment_;
  QString shownCommentText_;

  Engine& engine_;
  std::vector<SlotRow> rows_;
  // Enter acts on its release only when its press was seen here, so a key held down from the
  // main window cannot save or load.
  bool enterDown_ = false;
};

}  // namespace qrl
