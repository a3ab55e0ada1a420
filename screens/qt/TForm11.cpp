#include "screens/qt/TForm11.h"

namespace qrl {

TForm11::TForm11(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
