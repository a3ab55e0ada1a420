#pragma once
// Picture files of the outside world: PNG in and out, JPEG out (for fixtures and the demo).
#include <string>

#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "tools/gamedata/GameData.h"

namespace qrl::gamedata {

// Reads a PNG of any colour type as 24-bit BGR; transparency is laid over black. Throws.
Bitmap ReadPng(const std::string& path);
// The same from the bytes of the file `path`.
Bitmap DecodePng(const Bytes& file, const std::string& path);
Bytes EncodePng(const Bitmap& picture);
void WritePng(const std::string& path, const Bitmap& picture);

// A baseline JPEG of the picture at the given quality (1..100).
Bytes EncodeJpeg(const Bitmap& picture, int quality = 90);

}  // namespace qrl::gamedata
