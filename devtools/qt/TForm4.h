#pragma once
// The variable and flag editor.
#include <QDialog>

namespace qrl {

class TForm4 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
};

}  // namespace qrl
