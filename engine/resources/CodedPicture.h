#pragma once
// A picture as its archive holds it, read now and decoded when drawn: for pictures held for
// the whole run but drawn rarely, whose decoded form would take a hundred times the memory.
// Decoding gives the picture a load at the time of reading would have given.
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Files.h"

namespace qrl {

struct CodedPicture {
  enum class Kind { Missing, Jpeg, Engine };
  Kind kind = Kind::Missing;  // Missing also when the entry could not be read whole
  Bytes bytes;
};

// The archives the engine draws pictures from, each with the one format it reads its entries
// in: the rule of the engine's loader and of the tools that check what an author packs.
struct PictureArchive {
  std::string_view fileName;
  CodedPicture::Kind kind;
};
inline constexpr PictureArchive kPictureArchives[3] = {
    {"zv_gra.qrl", CodedPicture::Kind::Engine},
    {"zv_gra2.qrl", CodedPicture::Kind::Engine},
    {"zv_gra3.qrl", CodedPicture::Kind::Engine},
};
inline constexpr PictureArchive kJpegPictureArchive = {"zv_gjp.qrl", CodedPicture::Kind::Jpeg};

// The format the engine reads an archive's entries in, by the archive's file name (any folder,
// any letter case); Missing for an archive it draws no pictures from.
CodedPicture::Kind PictureKindOfArchive(std::string_view path);

// Decodes into the bitmap, which then has the picture's size. False, the bitmap unchanged,
// for a missing or malformed picture.
bool DecodeCodedPicture(const CodedPicture& picture, Bitmap& bitmap);

}  // namespace qrl
