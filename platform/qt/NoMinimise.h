#pragma once
// Dialogs without a minimise box. Some window managers give every dialog one whatever the
// window asks for, and minimising a dialog takes it, and the window that owns it, out of sight,
// leaving a desktop without a task bar no way back: such a minimise is undone at once.
class QWidget;

namespace qrl {

void RefuseMinimise(QWidget& dialog);

}  // namespace qrl
