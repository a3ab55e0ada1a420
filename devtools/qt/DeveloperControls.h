#pragma once
// The main window's developer controls, shown only in developer mode: the buttons that open
// the script editor, the variable editor and the script selector, the live watch list, the
// trace and edit switches. The window's paint box sits in this widget's top left corner, with
// the controls beside and below it.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace qrl {

class Engine;
class TForm3;
class TForm4;
class TForm5;

class DeveloperControls final : public QWidget {
  Q_OBJECT
 public:
  DeveloperControls(Engine& engine, TForm3& form3, TForm4& form4, TForm5& form5,
                    QWidget* parent = nullptr);

  // Takes the paint box into the top left cell.
  void HoldPaintBox(QWidget* paintBox);

  void Button1Click();  // "Script Editor"
  void Button2Click();  // "Flag Editor"
  void Button3Click();  // "Script Selector"
  void Button4Click();  // "Add ->"
  void Button5Click();  // "Del"
  void Button6Click();  // "虱潰"
  void CheckBox3Click();
  // Redraws the watch list when its values changed.
  void ShowWatchList();

  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QCheckBox* CheckBox1;  // the watch list refreshes while checked
  QTreeWidget* ListView1;
  QLineEdit* Edit1;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button6;
  QCheckBox* CheckBox2;  // trace mode: one script line per click
  QCheckBox* CheckBox3;  // "編集有効": enables the script editor's button

 private:
  Engine& engine_;
  TForm3& form3_;
  TForm4& form4_;
  TForm5& form5_;
  QTimer* watchTimer_;
  int shownRevision_ = -1;
};

}  // namespace qrl
