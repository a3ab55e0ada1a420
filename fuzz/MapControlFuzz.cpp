// The map's "mapctrl" from arbitrary bytes: the block of a map number read, the map opened
// over its pictures, the pointer moved over regions, the list and the buttons, a pick made,
// and the map left.
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/MapControl.h"
#include "screens/Screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  Engine& e = f.e;
  fuzz::ReplaceScripts(f, {{"mapctrl", Bytes(data, data + size)}});
  MapControl& map = e.screens.mapControl;
  e.script.FlagBitsF.Set(1);
  for (int32_t number : {1, 2, -1}) {
    e.script.vars.V(100) = number;
    map.OpenMapControl("");
    if (e.run.ScreenMode() != ScreenMode::Map) continue;
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{400, 300}, std::pair{700, 500}}) {
      map.MapMouseMove(x, y);
      map.MapIdleStep();
      map.MapMouseDown(MouseButton::Left, x, y);
    }
    map.MapMouseDown(MouseButton::Right, 0, 0);
    map.LeaveMapControl();
    e.run.LeaveScreen();
  }
  return 0;
}
