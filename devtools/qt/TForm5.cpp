#include "devtools/qt/TForm5.h"

namespace qrl {

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
