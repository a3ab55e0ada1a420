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
  QLineEdit* Edit1;
  QListWidget* ListBox1;
  QPushButton* Button1;
  QPushButton* BitBtn1;
  QTimer* Timer1;
};

}  // namespace qrl
