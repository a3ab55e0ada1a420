// Pictures by name: the JPEG archive first, then the engine-format archives 3, 2 and 1.
#include <optional>
#include <utility>

#include "engine/resources/Archives.h"
#include "engine/resources/JpegLoader.h"
#include "engine/resources/PictureDecoder.h"
#include "platform/TextCodec.h"

namespace qrl {

// Compares only what follows the last '/', with both sides put through UpperCp932, so the
// directory and letter case of the path do not matter. A name that matches no picture archive
// gives Missing.
CodedPicture::Kind PictureKindOfArchive(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string name =
      UpperCp932(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (const PictureArchive& archive : kPictureArchives)
    if (name == UpperCp932(archive.fileName)) return archive.kind;
  if (name == UpperCp932(kJpegPictureArchive.fileName)) return kJpegPictureArchive.kind;
  return CodedPicture::Kind::Missing;
}

CodedPicture Archives::ReadCodedPicture(std::string_view name) const {
  const std::string upper = UpperCp932(name);
  // A failed read becomes the same default CodedPicture as a name found nowhere, so callers cannot
  // tell the two apart.
  const auto entry = [](CodedPicture::Kind kind, std::optional<Bytes> bytes) {
    return bytes ? CodedPicture{kind, std::move(*bytes)} : CodedPicture{};
  };
  // The first archive holding the name decides; a bad entry there fails the load.
  if (const int k = JpegPictureIndex.find(upper); k >= 0)
    return entry(kJpegPictureArchive.kind, JpegPictureIndex.read(k));
  // Slot i must mean the same archive in PictureArchiveIndexes and kPictureArchives. Counting down
  // sets the priority: a name in slots 2 and 0 is read from slot 2.
  for (int i = 2; i >= 0; --i) {
    const TArchiveIndex& index = PictureArchiveIndexes[i];
    if (const int k = index.find(upper); k >= 0)
      return entry(kPictureArchives[i].kind, index.read(k));
  }
  return {};
}

// Works on the bytes alone and leaves the bitmap unchanged whenever it returns false.
bool DecodeCodedPicture(const CodedPicture& picture, Bitmap& bitmap) {
  switch (picture.kind) {
    case CodedPicture::Kind::Jpeg:
      return DecodeJpeg(picture.bytes, bitmap);
    case CodedPicture::Kind::Engine:
      return DecodePicture(picture.bytes, bitmap);
    case CodedPicture::Kind::Missing:
      break;
  }
  return false;
}

bool Archives::LoadPicture(std::string_view name, Bitmap& bitmap) {
  return DecodeCodedPicture(ReadCodedPicture(name), bitmap);
}

// Searches the indexes without reading an entry, so true does not promise that LoadPicture will
// succeed.
bool Archives::PictureExists(std::string_view name) const {
  const std::string upper = UpperCp932(name);
  if (JpegPictureIndex.find(upper) >= 0) return true;
  for (const TArchiveIndex& index : PictureArchiveIndexes) {
    if (index.find(upper) >= 0) return true;
  }
  return false;
}

}  // namespace qrl
