#pragma once
// ScriptVariables: V000..V999 at 0..999 (1000..1999 reached only through Pnnn),
// S000..S999 at 2000..2999 and G0..G9 at 3000..3009.
#include <array>
#include <cstdint>

namespace qrl {

class ScriptVariables {
 public:
  static constexpr int kCount = 3010;
  static constexpr int kSystemBase = 2000;
  static constexpr int kGlobalBase = 3000;

  int32_t& V(int n) { return at(n); }
  int32_t& S(int n) { return at(kSystemBase + n); }
  int32_t& G(int n) { return at(kGlobalBase + n); }
  int32_t& at(int i) { return values_[static_cast<size_t>(i >= 0 && i < kCount ? i : kCount)]; }

 private:
  // One spare element absorbs out-of-range indexes so no caller can write outside the array.
  std::array<int32_t, kCount + 1> values_{};
};

}  // namespace qrl
