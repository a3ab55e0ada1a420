#pragma once
// The variable and flag editor: draws the editor's grids and forwards the mouse and the typed
// value.
#include <QDialog>
#include <memory>

#include "devtools/VariableEditor.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qrl {

class Engine;

class TForm4 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(Engine& engine, QWidget* parent = nullptr);
  ~TForm4() override;

  // Shows the editor beside the game (modeless), at the top left, drawn afresh.
  void ShowEditor();
  void DrawView();
  // Typing checks the text and says what it would store; nothing is stored yet.
  void Edit1Change();
  // Stores the typed value in the selected cell, or says why it does not.
  void Button2Click();
  // A cell, view or page is selected: the word about the old selection goes.
  void SelectionChanged();

  VariableEditor editor;
  QButtonGroup* RadioGroup2;  // which flags or variables the grid shows (F ... G3)
  QButtonGroup* RadioGroup1;  // the page: the first or the second 500
  QPushButton* Button1;       // refresh: draws the grid again
  QLineEdit* Edit1;           // the value of the clicked cell; Return or leaving it stores it
  QPushButton* Button2;       // Enter: stores the typed value and redraws
  QLabel* Label2;             // the name of the cell under the mouse
  QLabel* Label3;             // what became of the typed value, or why it was not stored
  QWidget* Image1;            // the grid; a click picks a cell or toggles a bit

 private:
  void ShowSelection();
  void Tell(const QString& message, bool refused);

  bool toldOnLeaving_ = false;  // Label3 tells what leaving the box just did
};

}  // namespace qrl
