#include "screens/qt/TForm6.h"

namespace qrl {

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
