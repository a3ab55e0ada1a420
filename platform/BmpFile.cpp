/*
 * Decodes a BMP held in memory into a Bitmap, with SDL doing the parsing. The raw header is
 * checked first, then SDL loads the picture, converts it to one pixel format, and the rows are
 * copied out. Each step that fails ends in nullopt, and the surfaces made so far free themselves.
 */
#include "platform/BmpFile.h"

#include <climits>
#include <cstring>
#include <memory>

#include "platform/Sdl.h"

namespace qrl {
namespace {

struct FreeSurface {
  const sdl::Api* sdl;
  void operator()(SDL_Surface* surface) const { sdl->SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}
// The bytes widen to int before the shift, so the high byte is not lost: 0x34, 0x12 gives 0x1234.
uint16_t Le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The header's sides and pixel offset are checked before SDL allocates what they describe.
bool HeaderFits(std::span<const uint8_t> file, int maxSide) {
  constexpr size_t kFileHeader = 14;
  // 26 bytes hold the file header and the shortest info header, so the reads below stay in range.
  // INT_MAX is the limit because SDL takes the size as an int.
  if (file.size() < kFileHeader + 12 || file.size() > INT_MAX) return false;
  if (file[0] != 'B' || file[1] != 'M') return false;
  const uint64_t infoSize = Le32(file, 14);
  int64_t width = 0, height = 0;
  if (infoSize == 12) {  // the old OS/2 header
    width = Le16(file, 18);
    height = Le16(file, 20);
  } else {
    if (infoSize < 40 || file.size() < kFileHeader + 40) return false;
    width = static_cast<int32_t>(Le32(file, 18));
    height = static_cast<int32_t>(Le32(file, 22));
    // A negative height marks rows stored top first. In 64 bits even INT_MIN can be negated.
    if (height < 0) height = -height;
  }
  const uint64_t pixelsAt = Le32(file, 10);
  return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
         pixelsAt >= kFileHeader + infoSize && pixelsAt < file.size();
}

}  // namespace

std::optional<Bitmap> DecodeBmp(std::span<const uint8_t> file, int maxSide) {
  const sdl::Api* sdl = sdl::SharedLibrary();
  if (!sdl || !HeaderFits(file, maxSide)) return std::nullopt;
  SDL_RWops* stream = sdl->SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (!stream) return std::nullopt;
  // The 1 makes SDL close the stream, also when loading fails, so it must not be closed here.
  const Surface loaded(sdl->SDL_LoadBMP_RW(stream, 1), {sdl});
  if (!loaded) return std::nullopt;
  const Surface bgr(sdl->SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_BGR24, 0), {sdl});
  if (!bgr || sdl->SDL_LockSurface(bgr.get()) != 0) return std::nullopt;
  Bitmap picture(bgr->w, bgr->h);
  // Rows go one by one because SDL may pad them: 5 pixels fill 15 bytes, but the pitch can be 16.
  for (int y = 0; y < bgr->h; ++y)
    std::memcpy(picture.row(y), static_cast<const uint8_t*>(bgr->pixels) + y * bgr->pitch,
                static_cast<size_t>(bgr->w) * 3);
  sdl->SDL_UnlockSurface(bgr.get());
  return picture;
}

}  // namespace qrl
