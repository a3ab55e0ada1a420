#pragma once
// The player-name entry dialog: three names, "default" and "OK"; it has no cancel.
#include <QDialog>
#include <array>
#include <string>

#include "screens/Screens.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qrl {

class Engine;

class TForm2 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(Engine& engine, QWidget* parent = nullptr);

  // Shown through the window host; modal until valid names are given.
  void ShowNameDialog();

  void Button1Click();
  void Button2Click();

  QLabel* StaticText1;
  QLabel* StaticText2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QPushButton* Button1;
  QPushButton* Button2;

 public slots:
  // Escape and the window's close do nothing: only a successful "OK" closes.
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void ShowNames(const std::array<std::string, 3>& names);

  Engine& engine_;
  bool accepting_ = false;
};

}  // namespace qrl
