#include "engine/Engine.h"

namespace qrl {

Engine::Engine(Platform& p)
    : platform(p),
      archives(*this),
      script(*this),
      stage(*this),
      sound(*this),
      screens(*this),
      dev(*this),
      loop(*this) {}

}  // namespace qrl
