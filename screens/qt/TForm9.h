#pragma once
// The save and load slots dialog.
#include <QDialog>

namespace qrl {

class TForm9 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm9(QWidget* parent = nullptr);
};

}  // namespace qrl
