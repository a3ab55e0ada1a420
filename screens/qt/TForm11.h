#pragma once
// The settings dialog.
#include <QDialog>

namespace qrl {

class TForm11 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm11(QWidget* parent = nullptr);
};

}  // namespace qrl
