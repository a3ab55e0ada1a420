#include "engine/resources/Archives.h"

#include "engine/Engine.h"

namespace qrl {

// Not built yet: the archive readers and loaders.
int TArchiveIndex::find(std::string_view) const {
  return -1;
}
std::optional<Bytes> TArchiveIndex::read(int) const {
  return std::nullopt;
}
void Archives::LoadDataArchiveIndex() {}
void Archives::LoadArchiveIndexes() {}
bool Archives::LoadScript(std::string_view, int) {
  return false;
}
bool Archives::LoadPicture(std::string_view, Bitmap&) {
  return false;
}
bool Archives::PictureExists(std::string_view) const {
  return false;
}
std::string Archives::ReadAuxLine(uint32_t&) const {
  return {};
}
std::string GetField(std::string_view, int) {
  return {};
}
std::string GetCommaField(std::string_view, int) {
  return {};
}

}  // namespace qrl
