#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ZeroedBuffer.h"

namespace qrl {
namespace {

TEST(ZeroedBuffer, StartsZeroAndCopiesOwnTheirBytes) {
  ZeroedBuffer<int16_t> big(1 << 20);  // large enough for a mapping of its own
  EXPECT_TRUE(std::all_of(big.begin(), big.end(), [](int16_t v) { return v == 0; }));
  ZeroedBuffer<char> a(4);
  a[1] = 'x';
  ZeroedBuffer<char> b = a;
  b[1] = 'y';
  EXPECT_EQ(a[1], 'x');
  a = b;
  EXPECT_EQ(a[1], 'y');
  ZeroedBuffer<char> moved = std::move(a);
  EXPECT_EQ(moved[1], 'y');
  EXPECT_EQ(moved.size(), 4u);
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
}

}  // namespace
}  // namespace qrl
