#pragma once
// The script selector: lists the main archive's scripts, filters them by a mask and starts
// the chosen one from its beginning.
#include <QDialog>

#include "devtools/ScriptSelector.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace qrl {

class Engine;

class TForm5 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm5(Engine& engine, QWidget* parent = nullptr);

  // Shown modally; a chosen script is started. True when one was started.
  bool ShowSelector();
  void FillList();
  void Button1Click();
  void Timer1Timer();

  Engine& engine;
  ScriptSelector selector;
  QLineEdit* Edit1;       // the mask that filters the list
  QListWidget* ListBox1;  // the scripts shown; a double click starts one
  QPushButton* Button1;   // starts the chosen script from its beginning
  QPushButton* BitBtn1;   // closes without starting anything
  QTimer* Timer1;         // 100 ms: refilters the list once the mask stops changing
};

}  // namespace qrl
