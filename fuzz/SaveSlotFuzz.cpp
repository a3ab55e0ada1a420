// Save slots from fuzz input: a slot saved at the game's choice is changed field by field
// (the input chooses a block of the slot, a place in it and the value), loaded, and played on
// through its pages.
#include <cstring>

#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/SaveFormats.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"

namespace {

using namespace qrl;

// The blocks of a slot, so that changes land on fields rather than on the thumbnail.
struct Block {
  size_t offset, size;
};
constexpr Block kBlocks[] = {
    {savefmt::kEngineState, 256},  {savefmt::kSysVars, 800},      {savefmt::kVars, 4000},
    {savefmt::kNames, 1024},       {savefmt::kFlagsF, 128},       {savefmt::kChoiceRecord, 1024},
    {savefmt::kBacklog, 14000},    {savefmt::kLineBuffer, 2048},  {savefmt::kScriptStrings, 640},
    {savefmt::kGridChars, 2000},   {savefmt::kGridColors, 2000},  {savefmt::kHistOverlay, 200},
    {savefmt::kHistSpriteX, 2000}, {savefmt::kHistSpriteY, 2000}, {savefmt::kHistScenes, 6400},
    {savefmt::kHistVoices, 12800}, {savefmt::kHistNovel, 200},    {savefmt::kHeader, 128},
};

const char kConfig[] =
    "TX_OFS_X:30\nTX_OFS_Y:14\nTX_PITCH_X:12\nTX_PITCH_Y:34\nMOJI_MAX_X:54\nMOJI_MAX_Y:3\n"
    "TX2_OFS_X:60\nTX2_OFS_Y:50\nTX2_PITCH_X:12\nTX2_PITCH_Y:36\nMOJI_MAX2_X:56\nMOJI_MAX2_Y:14\n"
    "SELECT_Y_POS:180\nSELECT_Y_PITCH:48\nSPD_MAX:8\nNP_TYPE:1\nNP_SZ_X:240\nNP_SZ_Y:40\n";

// A slot saved at the game's choice, made once.
const Bytes& BaseSlot() {
  static const Bytes slot = [] {
    std::string config(kConfig);
    for (char& c : config)
      if (c == '\n') c = '\0';
    fuzz::WriteSmallGame(Bytes(config.begin(), config.end()));
    fuzz::FuzzEngine f;
    fuzz::StartGame(f);
    for (int call = 0; call < 50 && f.e.run.SelectMode() == SelectMode::None; ++call) {
      f.e.run.EndWait();
      f.e.script.interpreter.RunScript();
    }
    return savefmt::BuildSlotFile(f.e, f.fakes.clock.now());
  }();
  return slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes slot = BaseSlot();
  // Each change is 7 bytes: the block, the byte in it (16 bits) and the int32 written there.
  for (size_t i = 0; i + 7 <= size; i += 7) {
    const Block& b = kBlocks[data[i] % std::size(kBlocks)];
    const size_t at = b.offset + (data[i + 1] | data[i + 2] << 8) % (b.size - 3);
    savefmt::WriteI32(slot.data() + at, savefmt::ReadI32(data + i + 3));
  }
  fuzz::WriteFile("save/save01.dat", slot);
  // One engine for the run, started afresh for each input.
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  fuzz::StartGame(f);
  if (!f.e.screens.saveSlots.LoadSlot(1, true)) return 0;
  fuzz::PlayPages(f, 200);
  return 0;
}
