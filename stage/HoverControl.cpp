// Whether the pointer moved onto another control since the last check: the quick buttons'
// hover is reset when it leaves the paint box.
#include "engine/Engine.h"
#include "engine/shell/Loop.h"
#include "stage/Stage.h"

namespace qrl {

bool Stage::HoverControlChanged() {
  const intptr_t control = engine_.loop.window->ControlUnderPointer();
  if (control == window.HoverControl) return false;
  window.HoverControl = control;
  return true;
}

}  // namespace qrl
