#pragma once
// The script editor.
#include <QDialog>

namespace qrl {

class TForm3 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
};

}  // namespace qrl
