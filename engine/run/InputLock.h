#pragma once
// Whether the player's clicks and keys are held back, and by how many holds. Screens and
// commands that hold input across calls take it and let it go outright, which also frees a
// hold another path left behind; an effect holds it for its own length and puts back what it
// found; the panic screen stacks one hold over whatever is there and takes back only its own.
#include <cstdint>

#include "engine/ScopedValue.h"

namespace qrl {

class InputLock {
 public:
  [[nodiscard]] bool Locked() const { return depth_ != 0; }
  [[nodiscard]] int32_t Depth() const { return depth_; }

  // Held from now until Unlock, by whoever calls it; Unlock frees every hold.
  void Lock() { depth_ = 1; }
  void Unlock() { depth_ = 0; }

  // One more hold over the present ones, and back one.
  void Hold() { ++depth_; }
  void Release() {
    if (depth_ > 0) --depth_;
  }

  // Held for the length of a scope; the holds found are put back as it ends, so nested
  // effects can neither leave input stuck nor free it early.
  class Scope : ScopedValue<int32_t> {
   public:
    explicit Scope(InputLock& lock) : ScopedValue(lock.depth_, 1) {}
  };

 private:
  int32_t depth_ = 0;
};

}  // namespace qrl
