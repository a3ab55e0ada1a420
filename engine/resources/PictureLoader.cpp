// Pictures by name: the JPEG archive first, then the engine-format archives 3, 2 and 1.
#include "engine/resources/Archives.h"
#include "engine/resources/JpegLoader.h"
#include "engine/resources/PictureDecoder.h"
#include "platform/TextCodec.h"

namespace qrl {

bool Archives::LoadPicture(std::string_view name, Bitmap& bitmap) {
  const std::string upper = UpperCp932(name);
  // The first archive holding the name decides; a bad entry there fails the load.
  if (const int k = JpegPictureIndex.find(upper); k >= 0) {
    const auto bytes = JpegPictureIndex.read(k);
    return bytes && DecodeJpeg(*bytes, bitmap);
  }
  for (int i = 2; i >= 0; --i) {
    const TArchiveIndex& index = PictureArchiveIndexes[i];
    if (const int k = index.find(upper); k >= 0) {
      const auto bytes = index.read(k);
      return bytes && DecodePicture(*bytes, bitmap);
    }
  }
  return false;
}

bool Archives::PictureExists(std::string_view name) const {
  const std::string upper = UpperCp932(name);
  if (JpegPictureIndex.find(upper) >= 0) return true;
  for (const TArchiveIndex& index : PictureArchiveIndexes) {
    if (index.find(upper) >= 0) return true;
  }
  return false;
}

}  // namespace qrl
