// "kaiso.dat", the recollection playlists, from arbitrary bytes: read, checked against a fixed
// scene list, drawn on the recollection screen, its first slot played and written back.
#include <string>

#include "engine/run/RunState.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/Recollection.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  Engine& e = f.e;
  static const bool scripts = [&] {
    const std::string list = ":SETTING\nA,B\n:A\n*FIRST\none,main\ntwo,sub\n:B\nthree,main\n:END\n";
    Bytes text(list.begin(), list.end());
    for (uint8_t& c : text)
      if (c == '\n') c = 0;
    fuzz::ReplaceScripts(f, {{"sys_flashbak", text}, {"main", fuzz::ScriptBytes({"the end"})}});
    return true;
  }();
  (void)scripts;
  fuzz::WriteFile("kaiso.dat", {data, size});
  Recollection& list = e.screens.recollection;
  e.screens.systemData.LoadRecollectionFile();
  list.LoadRecollectionList();
  list.OpenRecollection();
  list.RecollectionMouseMove(650, 120);
  list.CloseRecollection();
  e.screens.systemData.SyncSystemData(0);
  e.run.LeaveScreen();
  return 0;
}
