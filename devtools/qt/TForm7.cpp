#include "devtools/qt/TForm7.h"

namespace qrl {

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
