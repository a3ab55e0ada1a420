// The recollection list "sys_flashbak" from arbitrary bytes: read, its seen marks set by name,
// the screen opened and drawn, the pointer moved and clicked over it, and the screen closed.
#include "engine/run/RunState.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/Recollection.h"
#include "screens/Screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  Engine& e = f.e;
  fuzz::ReplaceScripts(f, {{"sys_flashbak", Bytes(data, data + size)}});
  Recollection& list = e.screens.recollection;
  list.RecollectionSlots[0] = {1, 2, 3, 4};
  list.LoadRecollectionList();
  list.MarkRecollectionSeen("MAIN");
  list.OpenRecollection();
  for (const auto& [x, y] : {std::pair{60, 40}, std::pair{200, 150}, std::pair{650, 300}}) {
    list.RecollectionMouseMove(x, y);
    list.RecollectionMouseDown(MouseButton::Left, x, y);
    list.RecollectionDrop(x + 400, y);
  }
  list.CloseRecollection();
  e.run.LeaveScreen();
  e.screens.ReplayKind = 0;
  return 0;
}
