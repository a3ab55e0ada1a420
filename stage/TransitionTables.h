#pragma once
// The fixed tables of the transitions.
#include <array>
#include <cstdint>

namespace qrl {

// One row of the speed table: blend units a frame, ms a frame of the blend effects, ms a
// frame of the other effects.
struct SpeedRow {
  int step, interval, period;
  bool operator==(const SpeedRow&) const = default;
};

inline constexpr std::array<SpeedRow, 17> kSpeedTable{{
    {4, 8, 20},
    {32, 4, 1},
    {32, 8, 2},
    {32, 12, 3},
    {16, 8, 5},
    {16, 12, 8},
    {8, 8, 12},
    {8, 12, 16},
    {4, 8, 20},
    {4, 10, 30},
    {4, 12, 40},
    {2, 8, 60},
    {2, 12, 70},
    {1, 8, 80},
    {1, 12, 100},
    {1, 16, 120},
    {1, 20, 140},
}};

// The row a TransitionSpeed selects; values outside the table use the default row.
inline SpeedRow TransitionSpeedRow(int32_t speed) {
  return speed >= 0 && speed < static_cast<int32_t>(kSpeedTable.size()) ? kSpeedTable[speed]
                                                                        : SpeedRow{4, 8, 20};
}

// Block sizes of the mosaic transition, in pixels.
inline constexpr std::array<int, 10> kMosaicSizes{2, 3, 4, 6, 8, 12, 16, 20, 28, 40};

}  // namespace qrl
