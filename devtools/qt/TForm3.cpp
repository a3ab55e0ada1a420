#include "devtools/qt/TForm3.h"

namespace qrl {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
