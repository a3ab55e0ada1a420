#include "screens/qt/TForm2.h"

namespace qrl {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
