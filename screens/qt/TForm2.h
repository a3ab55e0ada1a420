#pragma once
// The player-name entry dialog.
#include <QDialog>

namespace qrl {

class TForm2 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace qrl
