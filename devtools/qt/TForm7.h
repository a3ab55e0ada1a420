#pragma once
// The script save dialog.
#include <QDialog>

namespace qrl {

class TForm7 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);
};

}  // namespace qrl
