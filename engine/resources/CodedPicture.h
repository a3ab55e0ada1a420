#pragma once
// A picture as its archive holds it, read now and decoded when drawn: for pictures held for
// the whole run but drawn rarely, whose decoded form would take a hundred times the memory.
// Decoding gives the picture a load at the time of reading would have given.
#include "platform/Bitmap.h"
#include "platform/Files.h"

namespace qrl {

struct CodedPicture {
  enum class Kind { Missing, Jpeg, Engine };
  Kind kind = Kind::Missing;  // Missing also when the entry could not be read whole
  Bytes bytes;
};

// Decodes into the bitmap, which then has the picture's size. False, the bitmap unchanged,
// for a missing or malformed picture.
bool DecodeCodedPicture(const CodedPicture& picture, Bitmap& bitmap);

}  // namespace qrl
