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
  QButtonGroup* RadioGroup2;  // the view
  QButtonGroup* RadioGroup1;  // the page
  QPushButton* Button1;
  QLineEdit* Edit1;
  QPushButton* Button2;
  QLabel* Label2;
  QWidget* Image1;
};

}  // namespace qrl
