// "save0.dat", what the player has seen in any game, from arbitrary bytes: merged into memory
// when its check sum holds (the input may make it hold), written back, and read again.
#include <algorithm>

#include "engine/script/ScriptRuntime.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/SaveFormats.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  Engine& e = f.e;
  // An odd first byte puts the right check sum in, so the merge is reached as often as not.
  Bytes file(data, data + size);
  if (!file.empty() && (file[0] & 1) && file.size() >= savefmt::kSystemDataSize) {
    const uint32_t crc =
        savefmt::UpdateCrc32(file.data(), savefmt::kSystemDataSize - 4, savefmt::kCrcSeed);
    savefmt::WriteI32(file.data() + savefmt::kSystemDataSize - 4, static_cast<int32_t>(crc));
  }
  fuzz::WriteFile("save0.dat", file);
  // Each input merges into nothing seen, as a fresh start does.
  ScriptRuntime& s = e.script;
  s.FlagBitsE.ClearAll();
  s.CgSeenBits.ClearAll();
  s.SceneSeenBits.ClearAll();
  s.ReadMarks.ClearAll();
  e.screens.systemData.SyncSystemData(1);
  e.screens.systemData.SyncSystemData(0);
  return 0;
}
