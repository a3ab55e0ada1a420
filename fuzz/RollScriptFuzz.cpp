// Staff-roll and sequence-roll scripts from arbitrary bytes, played on the fake clock over
// pictures of several sizes; a roll that waits long is stopped as a click would.
#include "engine/run/RunState.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/Screens.h"
#include "screens/SequenceRoll.h"
#include "screens/StaffRoll.h"
#include "stage/Glyphs.h"

namespace {

void WritePictures() {
  using qrl::Bitmap;
  static const bool written = [] {
    Bitmap full(800, 600), small(100, 100), odd(3, 1001);
    full.fill({40, 120, 200});
    small.fill({1, 2, 3});
    qrl::fuzz::WritePictures({{"PIC", full}, {"SMALL", small}, {"ODD", odd}});
    return true;
  }();
  (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  WritePictures();
  // One engine for the run, with the roll script put in afresh for each input.
  fuzz::FuzzEngine& f = fuzz::SharedEngine(true);
  fuzz::ReplaceScripts(f, {{"roll", Bytes(data, data + size)}});
  Screens& screens = f.e.screens;
  int pumps = 0;
  // Each pump stands for a timer tick, which draws the sequence roll's fade; time moves on
  // with it, so that a fade or a wait ends within a few ticks.
  f.fakes.pump.hook = [&] {
    f.fakes.clock.advance(100);
    screens.sequenceRoll.RollTickStep();
    if (++pumps > 300) {
      screens.staffRoll.StaffRollRequest(1);
      screens.sequenceRoll.StopSequenceRoll();
    }
  };
  screens.staffRoll.PlayStaffRoll("roll");
  pumps = 0;
  screens.sequenceRoll.PlaySequenceRoll("roll");
  f.e.run.LeaveScreen();
  return 0;
}
