#pragma once
// Encoder of the engine's picture format (see engine/resources/PictureDecoder.h).
#include "engine/resources/PictureDecoder.h"
#include "platform/Files.h"
#include "tools/gamedata/GameData.h"

namespace qrl::gamedata {

struct PictureStages {
  bool rle = false;
  bool delta = false;
};

// Encodes with the LZ stage and the given extra stages. Throws when the picture is larger than
// the engine reads (8192 on a side).
Bytes EncodePicture(const Bitmap& picture, PictureStages stages);
// Tries every combination of stages and keeps the smallest.
Bytes EncodePicture(const Bitmap& picture);

// The stages on their own, for tests of the decoder.
Bytes EncodeLz(std::span<const uint8_t> data);
Bytes EncodeRle(std::span<const uint8_t> data);
Bytes EncodeDelta(std::span<const uint8_t> pixels);

}  // namespace qrl::gamedata
