#pragma once
// The script selector.
#include <QDialog>

namespace qrl {

class TForm5 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);
};

}  // namespace qrl
