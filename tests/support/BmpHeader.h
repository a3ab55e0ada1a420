#pragma once
// The header of a 16 x 16 BMP of 24 bits as image tools write it, padded to the file's size
// with zero pixels. Read as the engine's own picture format it is a picture of 0 x 124.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/Files.h"

namespace qrl::test {

inline Bytes BmpHeader16x16() {
  Bytes bmp(906);
  for (const auto& [at, byte] : {std::pair{0, 'B'},
                                 {1, 'M'},
                                 {2, 0x8A},
                                 {3, 3},
                                 {10, 0x8A},
                                 {14, 124},
                                 {18, 16},
                                 {22, 16},
                                 {26, 1},
                                 {28, 24}})
    bmp[static_cast<size_t>(at)] = static_cast<uint8_t>(byte);
  return bmp;
}

}  // namespace qrl::test
