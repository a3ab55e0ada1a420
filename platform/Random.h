#pragma once
// The C runtime's rand/srand as the engine knows them: a seedable linear
// congruential generator with RAND_MAX 0x7FFF. Deterministic for a given seed.
#include <cstdint>

namespace qrl {

class Random {
 public:
  static constexpr int kRandMax = 0x7FFF;
  void seed(uint32_t s) { state_ = s; }
  int rand() {
    state_ = state_ * 0x015A4E35u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_ = 1;
};

}  // namespace qrl
