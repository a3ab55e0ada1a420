// The "effect" definition script from arbitrary bytes: the steps of a few labels read and
// played, flashes, negatives and shakes on the screen picture.
#include <string>

#include "engine/run/RunState.h"
#include "fuzz/support/FuzzGame.h"
#include "stage/Effects.h"
#include "stage/Stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  Engine& e = f.e;
  fuzz::ReplaceScripts(f, {{"effect", Bytes(data, data + size)}});
  // The label the input starts with, and two that scripts use.
  std::string first;
  for (size_t i = 1; i < size && data[0] == ':' && data[i] != 0 && first.size() < 64; ++i)
    first += static_cast<char>(data[i]);
  for (const std::string& label : {first, std::string("SURPRISE"), std::string("NEGA")})
    e.stage.effects.PlayEffectScript(label);
  return 0;
}
