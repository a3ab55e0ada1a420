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

  QLabel* StaticText1;   // asks for the hero's names
  QLabel* StaticText2;   // the length limit: six full-width characters
  QLabel* Label1;        // "name"
  QLabel* Label2;        // "nickname"
  QLabel* Label3;        // "family name"
  QLineEdit* Edit1;      // the name
  QLineEdit* Edit2;      // the nickname
  QLineEdit* Edit3;      // the family name
  QPushButton* Button1;  // OK: takes the names if they are valid and closes
  QPushButton* Button2;  // Default: puts the game's default names back in the boxes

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
