#pragma once
// The recollection slot-name dialog: the slot's name in an edit line, OK keeps at most 24 bytes,
// Cancel puts the name back.
#include <QDialog>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qrl {

class TForm6 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);

  // Shows the dialog modally on a CP932 name; returns the name as the player left it.
  std::string ShowSlotNameDialog(std::string_view cp932);
  // The name as the dialog holds it, in CP932.
  std::string Name() const;

  void BitBtn1Click();
  void BitBtn2Click();
  // Esc and the window's close button cancel as BitBtn2 does.
  void reject() override;

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  QString remembered_;
};

}  // namespace qrl
