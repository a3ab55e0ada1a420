// "_config" from arbitrary bytes, then the start-up that reads it and a game played through
// a page with a speaker, a choice and the pages after it.
#include "fuzz/support/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::WriteSmallGame(Bytes(data, data + size));
  // One engine for the run: the start-up that reads "_config" runs again for each input.
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  fuzz::StartGame(f);
  fuzz::PlayPages(f, 200);
  return 0;
}
