#include "screens/qt/TForm9.h"

namespace qrl {

TForm9::TForm9(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

}  // namespace qrl
