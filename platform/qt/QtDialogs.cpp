#include "platform/qt/QtDialogs.h"

#include <QMessageBox>
#include <QString>

#include "platform/TextCodec.h"

namespace qrl {

DialogResult QtDialogs::message(std::string_view text, std::string_view caption, DialogIcon icon,
                                DialogButtons buttons) {
  QMessageBox box(parent_);
  box.setText(QString::fromStdString(Cp932ToUtf8(text)));
  box.setWindowTitle(QString::fromStdString(Cp932ToUtf8(caption)));
  switch (icon) {
    case DialogIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case DialogIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case DialogIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case DialogIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case DialogIcon::None:
      break;
  }
  switch (buttons) {
    case DialogButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case DialogButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case DialogButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case DialogButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return DialogResult::Ok;
    case QMessageBox::Yes:
      return DialogResult::Yes;
    case QMessageBox::No:
      return DialogResult::No;
    default:
      return DialogResult::Cancel;
  }
}

}  // namespace qrl
