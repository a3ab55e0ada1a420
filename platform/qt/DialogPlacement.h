#pragma once
// Where a dialog opens: centred over the window that owns it, kept on that window's screen.
class QWidget;

namespace qrl {

void PlaceOverOwner(QWidget& dialog);

}  // namespace qrl
