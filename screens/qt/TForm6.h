#pragma once
// The recollection slot-name dialog.
#include <QDialog>

namespace qrl {

class TForm6 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);
};

}  // namespace qrl
