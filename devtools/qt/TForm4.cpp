#include "devtools/qt/TForm4.h"

namespace qrl {

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
