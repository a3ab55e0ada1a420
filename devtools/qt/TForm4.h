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
  void Edit1Change();
  void Button2Click();

  VariableEditor editor;
  QButtonGroup* RadioGroup2;  // which flags or variables the grid shows (F ... G3)
  QButtonGroup* RadioGroup1;  // the page: the first or the second 500
  QPushButton* Button1;       // refresh: draws the grid again
  QLineEdit* Edit1;           // the value of the clicked cell, stored as it is typed
  QPushButton* Button2;       // Enter: stores the typed value and redraws
  QLabel* Label2;             // the name of the cell under the mouse
  QWidget* Image1;            // the grid; a click picks a cell or toggles a bit
};

}  // namespace qrl
